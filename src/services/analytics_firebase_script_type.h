// What scripts see of AnalyticsFirebase: the static class "AnalyticsFirebase" of the global namespace:
// logging a bare event name (deferred until the service is ready).
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "services/analytics_firebase.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<AnalyticsFirebase>);

}  // namespace Framework
