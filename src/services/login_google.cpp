#include "services/login_google.h"

#include <exception>
#include <utility>

#include "platform/device/deploy_settings.h"
#include "services/service_callback.h"
#include "util/logger.h"

namespace Framework {
namespace {

constexpr const char* kCanceled = "Sign-in canceled by user";

using Task = std::shared_ptr<Platform::GoogleSignInTask>;

}  // namespace

Platform::GoogleSignInConfiguration LoginGoogle::Configuration() {
    Platform::GoogleSignInConfiguration configuration;
    configuration.webClientId = Platform::DeploySettings::GetOr(WebClientIdSetting, "");
    configuration.requestIdToken = true;
    configuration.useGameSignIn = false;
    return configuration;
}

std::string LoginGoogle::FailureText(const Platform::GoogleSignInTask& task) {
    for (const Platform::GoogleTaskException& inner : task.InnerExceptions()) {
        if (inner.isSignInException) {
            return Platform::GoogleSignInStatusName(inner.status);
        }
    }
    return task.ExceptionMessage();
}

void LoginGoogle::Initialize() {
    try {
        Platform::GoogleSignIn::SetConfiguration(Configuration());
        Platform::GoogleSignIn::SignInSilently()->ContinueWith([](const Platform::GoogleSignInTask& task) {
            const auto state = task.Status();
            OnMainThread([state] {
                if (state == Platform::GoogleSignInTask::State::Canceled) {
                    Logger::LogError(std::string(kCanceled));
                } else if (state == Platform::GoogleSignInTask::State::Completed) {
                    _isLogin = true;
                }
            });
        });
    } catch (const std::exception&) {
        // The silent sign-in is a convenience; without it the player signs in by hand.
    }
}

void LoginGoogle::Login(Callback callback) {
    Logout();
    const ServiceCallback<int, std::shared_ptr<LoginResult>> done(std::move(callback), "LoginGoogle.Login");
    try {
        Platform::GoogleSignIn::SetConfiguration(Configuration());
        Platform::GoogleSignIn::SignIn()->ContinueWith([done](const Platform::GoogleSignInTask& task) {
            const auto state = task.Status();
            const std::string failure =
                state == Platform::GoogleSignInTask::State::Faulted ? FailureText(task) : "";
            const std::string userId = task.Result().userId;
            OnMainThread([done, state, failure, userId] {
                if (state == Platform::GoogleSignInTask::State::Faulted) {
                    Logger::LogError("Google sign-in failed: " + failure);
                    done(1, LoginResult::Failure(1));
                    return;
                }
                if (state == Platform::GoogleSignInTask::State::Canceled) {
                    Logger::LogError(std::string(kCanceled));
                    done(1, LoginResult::Failure(1));
                    return;
                }
                auto result = LoginResult::Success();
                result->UserId = userId;
                done(0, result);
                _isLogin = true;
            });
        });
    } catch (const std::exception&) {
        done(1, LoginResult::Failure(1));
    }
}

void LoginGoogle::Logout() {
    if (!_isLogin) {
        return;
    }
    _isLogin = false;
    try {
        Platform::GoogleSignIn::SignOut();
    } catch (const std::exception&) {
        // Signed out here whatever the client says.
    }
}

void LoginGoogle::ResetForTests() {
    _isLogin = false;
    Platform::GoogleSignIn::ResetForTests();
}

}  // namespace Framework
