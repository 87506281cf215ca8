/*
 * Builds, for the script side, a description of AppInfo in which each property pairs a getter with
 * a setter. The first call assembles it and later calls return the same object.
 */
#include "boot/app_info_script_type.h"

#include <string>

#include "platform/engine/type_builder.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<AppInfo>) {
    // C++ initializes a function-local static once, even under concurrent first calls, so the
    // returned reference stays valid. The text setters go through lambdas that fix the parameter
    // as const std::string&.
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<AppInfo>("Framework.AppInfo")
            .StaticClass()
            .StaticProperty("Channel", &AppInfo::Channel, &AppInfo::SetChannel)
            .StaticProperty("ChannelName", &AppInfo::ChannelName,
                            [](const std::string& name) { AppInfo::SetChannelName(name); })
            .StaticProperty("MarketLink", &AppInfo::MarketLink,
                            [](const std::string& link) { AppInfo::SetMarketLink(link); })
            .StaticProperty("IsOfficial", &AppInfo::IsOfficial, &AppInfo::SetIsOfficial)
            .StaticProperty("EnabledAnalytics", &AppInfo::EnabledAnalytics, &AppInfo::SetEnabledAnalytics)
            .StaticProperty("Identifier", &AppInfo::Identifier,
                            [](const std::string& identifier) { AppInfo::SetIdentifier(identifier); })
            .StaticMethod("Initialize", [] { AppInfo::Initialize(); })
            .Build();
    return type;
}

}  // namespace Framework
