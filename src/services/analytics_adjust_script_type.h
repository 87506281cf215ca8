// What scripts see of AnalyticsAdjust: the static class "AnalyticsAdjust" of the global namespace: sending
// raw event tokens and asking for the attribution ids and the deep-link parameters (callbacks are script
// functions).
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "services/analytics_adjust.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<AnalyticsAdjust>);

}  // namespace Framework
