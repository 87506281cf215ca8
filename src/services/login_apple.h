// Sign in with Apple for the scripts: the sign-in with full name and e-mail, the stored user id
// ("OLVA_AppleUserId") whose credential state is checked at start, and the per-frame pump through which
// the Apple client delivers its answers on the main thread. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "platform/sdk/apple_auth_manager.h"
#include "services/login_result.h"

namespace Framework {

class LoginApple {
  public:
    static constexpr const char* AppleUserIdKey = "OLVA_AppleUserId";
    using Callback = std::function<void(int, std::shared_ptr<LoginResult>)>;

    static bool IsLogin() { return _isLogin; }
    static bool IsAppleLogined() { return _isLogin; }
    static void SetIsAppleLogined(bool value) { _isLogin = value; }
    static Platform::AppleAuthManager* AppleAuthManagerIns() { return _appleAuthManager.get(); }
    static void SetAppleAuthManagerIns(std::unique_ptr<Platform::AppleAuthManager> manager);

    static void Initialize();
    static void Pump();
    // No callback at all on a platform without Sign in with Apple.
    static void Login(Callback callback);
    static void Logout();
    static bool IsPlatformSupportedLogin();

    static void ResetForTests();

  private:
    // The manager and the pump, made on first need (Initialize, or a Login that comes first).
    static Platform::AppleAuthManager& EnsureManager();
    static void RegisterPump();
    static void OnCredentialState(Platform::AppleCredentialState state);

    static inline std::unique_ptr<Platform::AppleAuthManager> _appleAuthManager;
    static inline bool _isLogin = false;
};

}  // namespace Framework
