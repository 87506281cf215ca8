/*
 * Describes DeviceInfo's text getters for scripts, in an object built on the first call and shared
 * afterwards.
 */
#include "boot/device_info_script_type.h"

#include "platform/engine/type_builder.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<DeviceInfo>) {
    // GetTimezone is overloaded, so its lambda selects the form without arguments.
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<DeviceInfo>("Framework.DeviceInfo")
            .StaticClass()
            .StaticMethod("GetLanguage", [] { return DeviceInfo::GetLanguage(); })
            .StaticMethod("GetTimezone", [] { return DeviceInfo::GetTimezone(); })
            .StaticMethod("GetScreenResolution", [] { return DeviceInfo::GetScreenResolution(); })
            .Build();
    return type;
}

}  // namespace Framework
