/*
 * Wraps the Facebook client's start, sign-in and graph requests in static calls. Initialize leads
 * to RunStartSteps, which activates the app and asks for the direct and the deferred app link.
 * Each link has its own listener list, and the deferred one is also kept for DeferredAppLinkUrl.
 * Answers from the client go through OnMainThread before they touch state, listeners or script
 * callbacks.
 */
#include "services/login_facebook.h"

#include <exception>
#include <utility>

#include "platform/engine/debug.h"
#include "services/service_callback.h"
#include "util/string_map_script_type.h"

namespace Framework {
namespace {

// Requested when a script signs in without naming permissions.
const std::vector<std::string> kReadPermissions = {"public_profile", "email", "user_friends"};

// Unknown numbers fall back to GET: 1 is POST, 2 is DELETE, and 0 or 7 is GET.
Platform::FacebookHttpMethod MethodOf(int method) {
    switch (method) {
        case 1:
            return Platform::FacebookHttpMethod::POST;
        case 2:
            return Platform::FacebookHttpMethod::DELETE;
        default:
            return Platform::FacebookHttpMethod::GET;
    }
}

}  // namespace

// Each getter returns a copy, because a lambda's deduced return type drops references, so a script
// cannot alter the stored result.
const Platform::TypeInfo& AppLinkResult::StaticType() {
    using R = AppLinkResult;
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<R>("Facebook.AppLinkResult")
            .Property("Url", [](const R& r) { return r.Value().url; })
            .Property("TargetUrl", [](const R& r) { return r.Value().targetUrl; })
            .Property("Ref", [](const R& r) { return r.Value().ref; })
            .Property("Extras", [](const R& r) { return r.Value().extras; })
            .Property("RawResult", [](const R& r) { return r.Value().rawResult; })
            .Property("Error", [](const R& r) { return r.Value().error; })
            .Build();
    return type;
}

bool LoginFacebook::IsLogin() {
    return Platform::FacebookSdk::IsLoggedIn();
}

// No value means the deferred link has not been answered yet; after an answer the target URL is
// returned as it is, even if empty.
std::optional<std::string> LoginFacebook::DeferredAppLinkUrl() {
    if (!_deferredAppLink) {
        return std::nullopt;
    }
    return _deferredAppLink->Value().targetUrl;
}

// Created on first use, so listeners can be added before Initialize. The same list lives for the
// whole run.
const std::shared_ptr<AppLinkEvent>& LoginFacebook::AppLinkGetCallback() {
    static const auto list = std::make_shared<AppLinkEvent>("LoginFacebook.AppLinkGetCallback");
    return list;
}

const std::shared_ptr<AppLinkEvent>& LoginFacebook::DeferredAppLinkCallback() {
    static const auto list = std::make_shared<AppLinkEvent>("LoginFacebook.DeferredAppLinkCallback");
    return list;
}

void LoginFacebook::Initialize() {
    // A client that is already initialized runs the start steps at once, so a repeated Initialize
    // asks for both links again. Otherwise they wait for the client's Init callback.
    if (Platform::FacebookSdk::IsInitialized()) {
        RunStartSteps();
        return;
    }
    Platform::FacebookSdk::Init([] { OnMainThread(&LoginFacebook::RunStartSteps); });
}

void LoginFacebook::RunStartSteps() {
    Platform::FacebookSdk::ActivateApp();
    GetAppLink();
    FetchDeferredAppLink();
    SetAdvertiserTracking();
}

void LoginFacebook::GetAppLink() {
    Platform::FacebookSdk::GetAppLink([](const Platform::FacebookAppLinkResult& result) {
        OnMainThread([result] {
            // With no listener the link is dropped, and no result object is made for it.
            if (AppLinkGetCallback()->ListenerCount() > 0) {
                AppLinkGetCallback()->Invoke(std::make_shared<AppLinkResult>(result));
            }
        });
    });
}

void LoginFacebook::FetchDeferredAppLink() {
    Platform::FacebookSdk::FetchDeferredAppLinkData([](const Platform::FacebookAppLinkResult& result) {
        OnMainThread([result] {
            // Stored before the listeners run, so one that reads DeferredAppLinkUrl gets this
            // answer and not an earlier one.
            _deferredAppLink = std::make_shared<AppLinkResult>(result);
            DeferredAppLinkCallback()->Invoke(_deferredAppLink);
        });
    });
}

void LoginFacebook::SetAdvertiserTracking() {
    Platform::FacebookSdk::SetAdvertiserTrackingEnabled(true);
}

void LoginFacebook::Login(Callback callback) {
    Login(std::move(callback), kReadPermissions);
}

void LoginFacebook::Login(Callback callback, const std::vector<std::string>& permissions) {
    // Wrapped once and copied into the nested lambdas, which outlive this call.
    const ServiceCallback<int, std::shared_ptr<LoginResult>> done(std::move(callback), "LoginFacebook.Login");
    Platform::FacebookSdk::LogInWithReadPermissions(permissions,
                                                    [done](const Platform::FacebookLoginResult&) {
                                                        OnMainThread([done] {
                                                            // Judged by the client's state afterwards,
                                                            // whatever the answer said.
                                                            if (!Platform::FacebookSdk::IsLoggedIn()) {
                                                                // A cancelled and a failed sign-in look alike to the
                                                                // script: code 1. LogOut follows the report within
                                                                // the same main-thread step.
                                                                done(1, LoginResult::Failure(1));
                                                                Platform::FacebookSdk::LogOut();
                                                                return;
                                                            }
                                                            done(0, LoginResult::Success());
                                                        });
                                                    });
}

void LoginFacebook::Logout() {
    Platform::FacebookSdk::LogOut();
}

// Failure reaches the script by two routes: an error inside the answer, or an exception thrown by
// the API call itself. Both arrive as code 1 with the error text.
void LoginFacebook::Request(const std::string& query, int method, ResponseCallback responseBack) {
    const ServiceCallback<int, const std::string&> done(std::move(responseBack), "LoginFacebook.Request");
    try {
        // The lambda holds a copy of `done`, so the original is still usable in the catch block.
        Platform::FacebookSdk::API(query, MethodOf(method),
                                   [done](const Platform::FacebookGraphResult& result) {
                                       OnMainThread([done, result] {
                                           // An empty error text is the test for success; the
                                           // script then gets code 0 and the raw response,
                                           // unparsed.
                                           if (result.error.empty()) {
                                               done(0, result.rawResult);
                                           } else {
                                               done(1, result.error);
                                           }
                                       });
                                   });
    } catch (const std::exception& e) {
        Platform::Debug::LogException(e);
        // Without a callback the exception is only logged.
        if (done) {
            done(1, e.what());
        }
    }
}

// The listener lists are emptied and not replaced, so references obtained earlier from their
// accessors stay valid.
void LoginFacebook::ResetForTests() {
    Platform::FacebookSdk::ResetForTests();
    _deferredAppLink.reset();
    AppLinkGetCallback()->RemoveAllListeners();
    DeferredAppLinkCallback()->RemoveAllListeners();
}

}  // namespace Framework
