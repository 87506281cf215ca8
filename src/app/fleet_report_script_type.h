// What scripts see of FleetReport: the static class "Framework.FleetReport", through which a bot tells the
// fleet that started it what it did.
#pragma once

#include <type_traits>

#include "app/fleet_report.h"
#include "platform/engine/type_info.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<FleetReport>);

}  // namespace Framework
