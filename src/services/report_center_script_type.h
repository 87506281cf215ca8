// What scripts see of ReportCenter: the static class "ReportCenter" of the global namespace: the analytics
// hub's reports and service switches.
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "services/report_center.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<ReportCenter>);

}  // namespace Framework
