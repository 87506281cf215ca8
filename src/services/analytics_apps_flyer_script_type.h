// What scripts see of AnalyticsAppsFlyer: the static class "AnalyticsAppsFlyer" of the global namespace: the
// last conversion and app-open payloads the service delivered (nil until then).
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "services/analytics_apps_flyer.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<AnalyticsAppsFlyer>);

}  // namespace Framework
