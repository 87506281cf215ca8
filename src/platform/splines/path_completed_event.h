// A walker's path-completed event ("Engine.Splines.PathCompletedEvent"): raised with no arguments each
// time the walker reaches the end of its path (each end, travelling back and forth). Main thread only.
#pragma once

#include <type_traits>

#include "platform/engine/script_event.h"

namespace Platform::Splines {

class PathCompletedEvent : public ScriptEvent<> {};

const TypeInfo& DescribeType(std::type_identity<PathCompletedEvent>);

}  // namespace Platform::Splines
