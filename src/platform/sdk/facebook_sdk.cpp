#include "platform/sdk/facebook_sdk.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

#include "base/exceptions.h"
#include "platform/device/deploy_settings.h"
#include "platform/sdk/deep_link_channel.h"
#include "platform/sdk/identity_exchange.h"
#include "platform/sdk/sdk_worker.h"
#include "platform/sdk/service_log.h"
#include "platform/sdk/url_query.h"

namespace Platform {
namespace {

constexpr const char* kService = "Facebook";

struct State {
    std::mutex mutex;
    bool initialized = false;
    bool advertiserTracking = false;
    std::string accessToken;
    std::string userId;
    std::unique_ptr<SdkWorker> worker = std::make_unique<SdkWorker>(kService);
};

State& S() {
    static State state;
    return state;
}

std::string Setting(const char* name) {
    return DeploySettings::GetOr(name, "");
}

std::string Text(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string Token() {
    std::lock_guard lock(S().mutex);
    return S().accessToken;
}

std::string GraphUrl(std::string_view path) {
    std::string base = Setting(FacebookSdk::GraphUrlSetting);
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    if (base.empty()) {
        return {};
    }
    while (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    return base + "/" + std::string(path);
}

// The error text of a Graph answer: the service's message when it sent one, else what went wrong.
std::string GraphError(const IdentityAnswer& answer) {
    if (answer.bodyIsObject) {
        const auto error = answer.body.find("error");
        if (error != answer.body.end() && error->is_object() && !Text(*error, "message").empty()) {
            return Text(*error, "message");
        }
    }
    if (answer.failure == IdentityFailure::Status) {
        return "HTTP " + std::to_string(answer.status);
    }
    return std::string("Graph request failed: ") + IdentityFailureName(answer.failure);
}

void CheckQuery(const std::string& query) {
    const bool hasBadChar = std::any_of(query.begin(), query.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f || c == '\\';
    });
    if (query.empty() || hasBadChar || query.find("://") != std::string::npos || query.starts_with("//") ||
        query.find("..") != std::string::npos || query.find('#') != std::string::npos) {
        throw System::ArgumentException("FB.API: the query must be a path on the Graph API host");
    }
}

const char* MethodName(FacebookHttpMethod method) {
    switch (method) {
        case FacebookHttpMethod::POST:
            return "POST";
        case FacebookHttpMethod::DELETE:
            return "DELETE";
        case FacebookHttpMethod::GET:
            break;
    }
    return "GET";
}

FacebookAppLinkResult AppLinkOf(const std::string& url, std::string targetUrl) {
    FacebookAppLinkResult result;
    result.url = url;
    if (url.empty()) {
        return result;
    }
    std::map<std::string, std::string> query = UrlQuery::Parse(url);
    if (targetUrl.empty()) {
        targetUrl = query.contains("target_url") ? query["target_url"] : url;
    }
    result.targetUrl = std::move(targetUrl);
    result.ref = query.contains("ref") ? query["ref"] : std::string();
    query.erase("target_url");
    query.erase("ref");
    result.extras = std::move(query);
    result.rawResult =
        nlohmann::json({{"url", result.url}, {"target_url", result.targetUrl}, {"ref", result.ref}}).dump();
    return result;
}

FacebookLoginResult ReadLogin(const IdentityAnswer& answer) {
    FacebookLoginResult result;
    if (!answer.Ok()) {
        result.error = std::string("Login failed: ") + IdentityFailureName(answer.failure);
        return result;
    }
    const std::string outcome = Text(answer.body, "outcome");
    if (outcome == "cancel") {
        result.cancelled = true;
        return result;
    }
    result.accessToken = Text(answer.body, "access_token");
    result.userId = Text(answer.body, "user_id");
    if (outcome != "success" || result.accessToken.empty()) {
        result.accessToken.clear();
        result.userId.clear();
        const std::string message = Text(answer.body, "message");
        result.error = message.empty() ? "Login failed: the service answered no access token" : message;
        return result;
    }
    const auto granted = answer.body.find("granted");
    if (granted != answer.body.end() && granted->is_array()) {
        for (const auto& permission : *granted) {
            if (permission.is_string()) {
                result.grantedPermissions.push_back(permission.get<std::string>());
            }
        }
    }
    return result;
}

}  // namespace

bool FacebookSdk::IsInitialized() {
    std::lock_guard lock(S().mutex);
    return S().initialized;
}

void FacebookSdk::Init(std::function<void()> onInitComplete) {
    const std::string appId = Setting(AppIdSetting);
    ServiceLog::Write(kService, "init", {{"appId", appId}});
    S().worker->Post([onInitComplete = std::move(onInitComplete)] {
        {
            std::lock_guard lock(S().mutex);
            S().initialized = true;
        }
        if (onInitComplete) {
            onInitComplete();
        }
    });
}

void FacebookSdk::ActivateApp() {
    const std::string appId = Setting(AppIdSetting);
    ServiceLog::Write(kService, "activateApp");
    const std::string url = GraphUrl(appId + "/activities");
    SdkWorker& worker = *S().worker;
    worker.Post([&worker, url] {
        IdentityExchange::Send(worker, "POST", url, nlohmann::json({{"event", "MOBILE_APP_INSTALL"}}).dump());
    });
}

void FacebookSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                           std::function<void(const FacebookLoginResult&)> callback) {
    ServiceLog::Write(kService, "logInWithReadPermissions", {{"permissions", permissions}});
    const nlohmann::json body = {{"app_id", Setting(AppIdSetting)}, {"permissions", permissions}};
    const std::string url = Setting(LoginUrlSetting);
    SdkWorker& worker = *S().worker;
    worker.Post([&worker, body, url, callback = std::move(callback)] {
        FacebookLoginResult result = ReadLogin(IdentityExchange::PostJson(worker, url, "/login", body));
        {
            std::lock_guard lock(S().mutex);
            if (!result.accessToken.empty()) {
                S().accessToken = result.accessToken;
                S().userId = result.userId;
            }
        }
        ServiceLog::Write(kService, "loginResult",
                          {{"loggedIn", !result.accessToken.empty()},
                           {"cancelled", result.cancelled},
                           {"error", result.error},
                           {"accessToken", ServiceLog::Masked(result.accessToken)},
                           {"granted", result.grantedPermissions}});
        if (callback) {
            callback(result);
        }
    });
}

bool FacebookSdk::IsLoggedIn() {
    std::lock_guard lock(S().mutex);
    return !S().accessToken.empty();
}

void FacebookSdk::LogOut() {
    ServiceLog::Write(kService, "logOut");
    std::lock_guard lock(S().mutex);
    S().accessToken.clear();
    S().userId.clear();
}

void FacebookSdk::GetAppLink(std::function<void(const FacebookAppLinkResult&)> callback) {
    ServiceLog::Write(kService, "getAppLink");
    S().worker->Post([url = DeepLinkChannel::LaunchUrl(), callback = std::move(callback)] {
        if (callback) {
            callback(AppLinkOf(url, ""));
        }
    });
}

void FacebookSdk::FetchDeferredAppLinkData(std::function<void(const FacebookAppLinkResult&)> callback) {
    ServiceLog::Write(kService, "fetchDeferredAppLinkData");
    const std::string url = GraphUrl(Setting(AppIdSetting) + "/activities");
    SdkWorker& worker = *S().worker;
    worker.Post([&worker, url, callback = std::move(callback)] {
        const IdentityAnswer answer = IdentityExchange::Send(
            worker, "POST", url, nlohmann::json({{"event", "DEFERRED_APP_LINK"}}).dump());
        FacebookAppLinkResult result;
        const auto data = answer.body.find("data");
        if (!answer.Ok()) {
            result.error = GraphError(answer);
        } else if (data != answer.body.end() && data->is_array() && !data->empty() &&
                   data->front().is_object()) {
            result = AppLinkOf(Text(data->front(), "applink_url"), Text(data->front(), "target_url"));
        }
        result.rawResult = answer.text;
        if (callback) {
            callback(result);
        }
    });
}

void FacebookSdk::SetAdvertiserTrackingEnabled(bool enabled) {
    ServiceLog::Write(kService, "setAdvertiserTrackingEnabled", {{"enabled", enabled}});
    std::lock_guard lock(S().mutex);
    S().advertiserTracking = enabled;
}

bool FacebookSdk::AdvertiserTrackingEnabled() {
    std::lock_guard lock(S().mutex);
    return S().advertiserTracking;
}

void FacebookSdk::API(const std::string& query, FacebookHttpMethod method,
                      std::function<void(const FacebookGraphResult&)> callback) {
    CheckQuery(query);
    const std::string url = GraphUrl(query);
    ServiceLog::Write(kService, "api",
                      {{"path", query.substr(0, query.find('?'))}, {"method", MethodName(method)}});
    SdkWorker& worker = *S().worker;
    worker.Post([&worker, url, method, token = Token(), callback = std::move(callback)] {
        const IdentityAnswer answer = IdentityExchange::Send(worker, MethodName(method), url, "", token);
        FacebookGraphResult result;
        result.status = answer.status;
        result.rawResult = answer.text;
        if (!answer.Ok()) {
            result.error = GraphError(answer);
        }
        ServiceLog::Write(kService, "apiResult", {{"status", result.status}, {"error", result.error}});
        if (callback) {
            callback(result);
        }
    });
}

void FacebookSdk::WaitForCallbacks() {
    S().worker->Drain();
}

void FacebookSdk::ResetForTests() {
    State& s = S();
    s.worker->Drain();
    std::lock_guard lock(s.mutex);
    s.initialized = false;
    s.advertiserTracking = false;
    s.accessToken.clear();
    s.userId.clear();
}

}  // namespace Platform
