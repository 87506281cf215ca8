#include "services/login_google_script_type.h"

#include "platform/engine/type_builder.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<LoginGoogle>) {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<LoginGoogle>("LoginGoogle")
            .StaticClass()
            .StaticProperty("IsLogin", [] { return LoginGoogle::IsLogin(); })
            .StaticMethod("Initialize", [] { LoginGoogle::Initialize(); })
            .StaticMethod("Login",
                          [](const LoginGoogle::Callback& callback) { LoginGoogle::Login(callback); })
            .StaticMethod("Logout", [] { LoginGoogle::Logout(); })
            .Build();
    return type;
}

}  // namespace Framework
