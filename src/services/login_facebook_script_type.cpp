#include "services/login_facebook_script_type.h"

#include "platform/engine/type_builder.h"
#include "util/string_map_script_type.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<AppLinkEvent>) {
    static const Platform::TypeInfo type =
        DescribeListenerList<AppLinkEvent, std::shared_ptr<AppLinkResult>>("LoginFacebook.AppLinkEvent");
    return type;
}

const Platform::TypeInfo& DescribeType(std::type_identity<LoginFacebook>) {
    using F = LoginFacebook;
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<F>("LoginFacebook")
            .StaticClass()
            .StaticProperty("IsLogin", [] { return F::IsLogin(); })
            .StaticProperty("DeferredAppLink", [] { return F::DeferredAppLink(); })
            .StaticProperty("DeferredAppLinkUrl", [] { return F::DeferredAppLinkUrl(); })
            .StaticProperty("AppLinkGetCallback", [] { return F::AppLinkGetCallback(); })
            .StaticProperty("DeferredAppLinkCallback", [] { return F::DeferredAppLinkCallback(); })
            .StaticMethod("Initialize", [] { F::Initialize(); })
            .StaticMethod("Login", [](const F::Callback& callback) { F::Login(callback); })
            .StaticMethod("Login",
                          [](const F::Callback& callback, const std::vector<std::string>& permissions) {
                              F::Login(callback, permissions);
                          })
            .StaticMethod("Logout", [] { F::Logout(); })
            .StaticMethod("GetAppLink", [] { F::GetAppLink(); })
            .StaticMethod("FetchDeferredAppLink", [] { F::FetchDeferredAppLink(); })
            .StaticMethod("SetAdvertiserTracking", [] { F::SetAdvertiserTracking(); })
            .StaticMethod("Request",
                          [](const std::string& query, int method, const F::ResponseCallback& responseBack) {
                              F::Request(query, method, responseBack);
                          })
            .Build();
    return type;
}

}  // namespace Framework
