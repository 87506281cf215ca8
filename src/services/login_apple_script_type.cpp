/*
 * Publishes LoginApple to scripts as a static class of forwarding lambdas. IsLogin and
 * IsAppleLogined read the same flag, but only IsAppleLogined has a setter, so assigning it changes
 * what both return.
 */
#include "services/login_apple_script_type.h"

#include "platform/engine/type_builder.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<LoginApple>) {
    // Built on the first call; later calls return the same object.
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<LoginApple>("LoginApple")
            .StaticClass()
            .StaticProperty("IsLogin", [] { return LoginApple::IsLogin(); })
            .StaticProperty(
                "IsAppleLogined", [] { return LoginApple::IsAppleLogined(); },
                [](bool value) { LoginApple::SetIsAppleLogined(value); })
            .StaticMethod("Initialize", [] { LoginApple::Initialize(); })
            .StaticMethod("Pump", [] { LoginApple::Pump(); })
            .StaticMethod("Login", [](const LoginApple::Callback& callback) { LoginApple::Login(callback); })
            .StaticMethod("Logout", [] { LoginApple::Logout(); })
            .StaticMethod("IsPlatformSupportedLogin", [] { return LoginApple::IsPlatformSupportedLogin(); })
            .Build();
    return type;
}

}  // namespace Framework
