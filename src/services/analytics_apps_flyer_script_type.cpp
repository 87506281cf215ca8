/*
 * Builds the script description of AnalyticsAppsFlyer once, on first request. Its two static
 * properties hold getters, not values, so a payload that the reporter stores after the type was
 * built is still what a getter returns when called.
 */
#include "services/analytics_apps_flyer_script_type.h"

#include <string>

#include "platform/engine/type_builder.h"
#include "util/script_types.h"

namespace Framework {
namespace {

Platform::TypeInfo Build() {
    Platform::TypeInfo type =
        Platform::TypeBuilder<AnalyticsAppsFlyer>("AnalyticsAppsFlyer")
            .StaticClass()
            .StaticProperty("ConversionData",
                            [] { return ScriptTypes::Nullable(AnalyticsAppsFlyer::ConversionData()); })
            .StaticProperty("AppOpenAttribution",
                            [] { return ScriptTypes::Nullable(AnalyticsAppsFlyer::AppOpenAttribution()); })
            .Build();
    // The getters return a nullable wrapper, so the underlying type of both members, string, is
    // declared separately.
    ScriptTypes::DeclareStaticMember(type, "ConversionData", ScriptTypes::TypeOf<std::string>());
    ScriptTypes::DeclareStaticMember(type, "AppOpenAttribution", ScriptTypes::TypeOf<std::string>());
    return type;
}

}  // namespace

const Platform::TypeInfo& DescribeType(std::type_identity<AnalyticsAppsFlyer>) {
    static const Platform::TypeInfo type = Build();
    return type;
}

}  // namespace Framework
