// What scripts see of the queue entry kind: the enumeration "LoggerHelper.LOG_TYPE", nested in the
// global-namespace LoggerHelper as scripts reach it.
#pragma once

#include <type_traits>

#include "platform/engine/type_info.h"
#include "util/log_info.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<LOG_TYPE>);

}  // namespace Framework
