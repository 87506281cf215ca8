// Google Sign-In for the scripts: a silent sign-in at start, an interactive one that always signs out
// first, and sign-out. The client completes its tasks on a thread of its own; every continuation moves to
// the main thread before it touches state or calls a script, keeping the order callback, then IsLogin.
// The web client id is the setting "google_web_client_id". Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "platform/sdk/google_sign_in.h"
#include "services/login_result.h"

namespace Framework {

class LoginGoogle {
  public:
    static constexpr const char* WebClientIdSetting = "google_web_client_id";
    using Callback = std::function<void(int, std::shared_ptr<LoginResult>)>;

    static bool IsLogin() { return _isLogin; }
    static void Initialize();
    static void Login(Callback callback);
    static void Logout();

    // The configuration the facade signs in with: the web client id, an id token, no game sign-in.
    static Platform::GoogleSignInConfiguration Configuration();
    // What a faulted sign-in is logged with: the first sign-in exception's status name, or the task's
    // message.
    static std::string FailureText(const Platform::GoogleSignInTask& task);

    static void ResetForTests();

  private:
    static inline bool _isLogin = false;
};

}  // namespace Framework
