/*
 * Gives scripts the log entry kinds under LOG_TYPE's own numbers, in a table built once on first
 * use.
 */
#include "util/log_info_script_type.h"

#include "platform/engine/type_builder.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<LOG_TYPE>) {
    static const Platform::TypeInfo type = Platform::DescribeEnum<LOG_TYPE>(
        "LoggerHelper.LOG_TYPE", {{"LOG", 0}, {"LOG_ERR", 1}, {"LOG_CUSTOMER", 2}});
    return type;
}

}  // namespace Framework
