// What scripts see of PushFirebase: the static class "PushFirebase" of the global namespace: the start
// and the topics.
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "services/push_firebase.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<PushFirebase>);

}  // namespace Framework
