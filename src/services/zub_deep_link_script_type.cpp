/*
 * Describes ZubDeepLink and its event to the scripting layer, each description being built on the
 * first request and shared afterwards; the static class exposes the event object itself, so
 * scripts subscribe to the same instance that Process raises.
 */
#include "services/zub_deep_link_script_type.h"

#include "platform/engine/type_builder.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<ZubDeepLink::UrlEvent>) {
    static const Platform::TypeInfo type =
        DescribeListenerList<ZubDeepLink::UrlEvent, const std::string&>("ZubDeepLink.UrlEvent");
    return type;
}

const Platform::TypeInfo& DescribeType(std::type_identity<ZubDeepLink>) {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<ZubDeepLink>("ZubDeepLink")
            .StaticClass()
            .StaticProperty("Callback", [] { return ZubDeepLink::Callback(); })
            .StaticMethod("Initialize", [] { ZubDeepLink::Initialize(); })
            .Build();
    return type;
}

}  // namespace Framework
