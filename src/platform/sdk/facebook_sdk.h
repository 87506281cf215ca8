// Headless client of the Facebook SDK's contract: initialization, app activation, login with read
// permissions, the logged-in state and access token, app links (the link the app was opened with) and
// deferred app links, the advertiser-tracking switch and Graph API requests.
//
// Settings: "facebook_app_id"; "facebook_login_url" (the login dialog's stand-in: POST /login, see
// tools/identityserver); "facebook_graph_url" (the Graph API host; requests carry the access token in the
// Authorization header, never in the query). The access token lives in this client's memory only, so a new
// run starts logged out.
//
// Threading: call from the main thread. Every callback runs on the client's worker thread, once, as the
// SDK answers from a thread of its own.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Platform {

struct FacebookLoginResult {
    bool cancelled = false;
    std::string error;
    // The token and user of a successful login (secrets: never logged).
    std::string accessToken;
    std::string userId;
    std::vector<std::string> grantedPermissions;
};

struct FacebookAppLinkResult {
    std::string url;
    std::string targetUrl;
    std::string ref;
    std::map<std::string, std::string> extras;
    std::string rawResult;
    std::string error;
};

struct FacebookGraphResult {
    // Empty on success.
    std::string error;
    std::string rawResult;
    long status = 0;
};

enum class FacebookHttpMethod : int { GET = 0, POST = 1, DELETE = 2 };

class FacebookSdk {
  public:
    static constexpr const char* AppIdSetting = "facebook_app_id";
    static constexpr const char* LoginUrlSetting = "facebook_login_url";
    static constexpr const char* GraphUrlSetting = "facebook_graph_url";

    static bool IsInitialized();
    // Completes on the worker: `onInitComplete` runs there.
    static void Init(std::function<void()> onInitComplete);
    static void ActivateApp();
    static void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                         std::function<void(const FacebookLoginResult&)> callback);
    static bool IsLoggedIn();
    static void LogOut();
    // The link the app was opened with (DeepLinkChannel's launch link): its query's "target_url" and "ref"
    // and the other parameters as extras; an empty result when the app was opened without one.
    static void GetAppLink(std::function<void(const FacebookAppLinkResult&)> callback);
    static void FetchDeferredAppLinkData(std::function<void(const FacebookAppLinkResult&)> callback);
    static void SetAdvertiserTrackingEnabled(bool enabled);
    static bool AdvertiserTrackingEnabled();
    // Throws System::ArgumentException for a query that is not a path on the Graph host (an address of its
    // own, "//", "..", white space or control characters), so the token never goes elsewhere.
    static void API(const std::string& query, FacebookHttpMethod method,
                    std::function<void(const FacebookGraphResult&)> callback);

    static void WaitForCallbacks();
    static void ResetForTests();
};

}  // namespace Platform
