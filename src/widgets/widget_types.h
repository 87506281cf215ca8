// The widgets' descriptions: registered so that scene files and templates name their components, and
// listed for the type manifest with the callable types of their events.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/type_info.h"

namespace Framework::Widgets {

void RegisterWidgetTypes();
std::vector<const Platform::TypeInfo*> WidgetScriptTypes();
std::vector<std::shared_ptr<const Platform::CallableSignature>> WidgetScriptCallables();

}  // namespace Framework::Widgets
