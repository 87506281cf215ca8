/*
 * Gives scripts one static method that forwards to AnalyticsFirebase::LogEvent, so script events
 * share the reporter's queue and limit. The description is built once, on first request.
 */
#include "services/analytics_firebase_script_type.h"

#include <string>

#include "platform/engine/type_builder.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<AnalyticsFirebase>) {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<AnalyticsFirebase>("AnalyticsFirebase")
            .StaticClass()
            .StaticMethod("LogEvent", [](const std::string& name) { AnalyticsFirebase::LogEvent(name); })
            .Build();
    return type;
}

}  // namespace Framework
