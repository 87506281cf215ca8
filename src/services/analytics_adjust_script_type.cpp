#include "services/analytics_adjust_script_type.h"

#include <functional>
#include <string>

#include "platform/engine/type_builder.h"
#include "util/string_map_script_type.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<AnalyticsAdjust>) {
    using TextCallback = std::function<void(const std::string&)>;
    using MapCallback = std::function<void(const std::map<std::string, std::string>&)>;
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<AnalyticsAdjust>("AnalyticsAdjust")
            .StaticClass()
            .StaticMethod(
                "TrackCallback",
                [](const std::string& token, const std::map<std::string, std::string>& keyValuePairs) {
                    AnalyticsAdjust::TrackCallback(token, keyValuePairs);
                })
            .StaticMethod("GetAdid", [](const TextCallback& cb) { AnalyticsAdjust::GetAdid(cb); })
            .StaticMethod("GetIdfa", [](const TextCallback& cb) { AnalyticsAdjust::GetIdfa(cb); })
            .StaticMethod(
                "GetDeeplinkQueryDict",
                [](const MapCallback& callback) { AnalyticsAdjust::GetDeeplinkQueryDict(callback); })
            .Build();
    return type;
}

}  // namespace Framework
