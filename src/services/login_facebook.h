// Facebook Login for the scripts: login with read permissions, the Graph API request, the app link that
// opened the app and the deferred one, and the advertiser-tracking switch. The client answers from a
// thread of its own; every answer moves to the main thread before it touches state or calls a script.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/type_info.h"
#include "platform/sdk/facebook_sdk.h"
#include "services/listener_list.h"
#include "services/login_result.h"

namespace Framework {

// An app-link answer as scripts read it.
class AppLinkResult {
  public:
    static const Platform::TypeInfo& StaticType();
    explicit AppLinkResult(Platform::FacebookAppLinkResult result) : result_(std::move(result)) {}
    const Platform::FacebookAppLinkResult& Value() const { return result_; }

  private:
    Platform::FacebookAppLinkResult result_;
};

class AppLinkEvent : public ListenerList<std::shared_ptr<AppLinkResult>> {
  public:
    explicit AppLinkEvent(std::string what) : ListenerList(std::move(what)) {}
};

class LoginFacebook {
  public:
    using Callback = std::function<void(int, std::shared_ptr<LoginResult>)>;
    using ResponseCallback = std::function<void(int, const std::string&)>;

    static bool IsLogin();
    static std::shared_ptr<AppLinkResult> DeferredAppLink() { return _deferredAppLink; }
    static std::optional<std::string> DeferredAppLinkUrl();
    static const std::shared_ptr<AppLinkEvent>& AppLinkGetCallback();
    static const std::shared_ptr<AppLinkEvent>& DeferredAppLinkCallback();

    static void Initialize();
    static void Login(Callback callback);
    static void Login(Callback callback, const std::vector<std::string>& permissions);
    static void Logout();
    static void GetAppLink();
    static void FetchDeferredAppLink();
    static void SetAdvertiserTracking();
    // method: 0 GET, 1 POST, 2 DELETE.
    static void Request(const std::string& query, int method, ResponseCallback responseBack);

    static void ResetForTests();

  private:
    static void RunStartSteps();

    static inline std::shared_ptr<AppLinkResult> _deferredAppLink;
};

}  // namespace Framework
