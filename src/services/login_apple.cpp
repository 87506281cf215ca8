/*
 * Tracks the Apple sign-in through one manager, one flag and one stored user id. EnsureManager
 * registers the pump before a request goes out, because the answers need its updates. Initialize
 * checks a stored id, Login stores a new one, and Logout deletes it.
 */
#include "services/login_apple.h"

#include <utility>

#include "boot/my_game_manager.h"
#include "platform/settings/player_prefs.h"
#include "services/service_callback.h"

namespace Framework {
namespace {

// Zero means not registered, which keeps RegisterPump from adding Pump twice.
Platform::EventHandle g_pump = 0;

}  // namespace

void LoginApple::SetAppleAuthManagerIns(std::unique_ptr<Platform::AppleAuthManager> manager) {
    // Destroys the manager held before; after a null, the next EnsureManager creates a default
    // one.
    _appleAuthManager = std::move(manager);
}

bool LoginApple::IsPlatformSupportedLogin() {
    return Platform::AppleAuthManager::IsCurrentPlatformSupported();
}

void LoginApple::RegisterPump() {
    if (g_pump == 0) {
        g_pump = Core::MyGameManager::OnUpdate().Add(&LoginApple::Pump);
    }
}

Platform::AppleAuthManager& LoginApple::EnsureManager() {
    RegisterPump();
    if (!_appleAuthManager) {
        _appleAuthManager = std::make_unique<Platform::AppleAuthManager>();
    }
    return *_appleAuthManager;
}

void LoginApple::Initialize() {
    RegisterPump();
    if (!IsPlatformSupportedLogin()) {
        return;
    }
    Platform::AppleAuthManager& manager = EnsureManager();
    if (!Platform::PlayerPrefs::HasKey(AppleUserIdKey)) {
        return;
    }
    // An error answer leaves the stored id and the flag as they are.
    manager.GetCredentialState(Platform::PlayerPrefs::GetString(AppleUserIdKey),
                               &LoginApple::OnCredentialState, nullptr);
}

void LoginApple::OnCredentialState(Platform::AppleCredentialState state) {
    if (state == Platform::AppleCredentialState::Authorized) {
        _isLogin = true;
        return;
    }
    // Any state other than Authorized forgets the id, so the next Initialize finds no key and asks
    // nothing.
    Platform::PlayerPrefs::DeleteKey(AppleUserIdKey);
    Platform::PlayerPrefs::Save();
}

void LoginApple::Pump() {
    if (_appleAuthManager) {
        _appleAuthManager->Update();
    }
}

void LoginApple::Login(Callback callback) {
    if (!IsPlatformSupportedLogin()) {
        return;
    }
    // One wrapper is copied into both lambdas, since either answer may come.
    const ServiceCallback<int, std::shared_ptr<LoginResult>> done(std::move(callback), "LoginApple.Login");
    EnsureManager().LoginWithAppleId(
        Platform::AppleLoginIncludeFullName | Platform::AppleLoginIncludeEmail, "", "",
        [done](const Platform::AppleIdCredential& credential) {
            // The id and the flag are set before the callback runs, so a script that reads IsLogin
            // inside it sees true.
            Platform::PlayerPrefs::SetString(AppleUserIdKey, credential.user);
            Platform::PlayerPrefs::Save();
            _isLogin = true;
            auto result = LoginResult::Success();
            result->Credential = std::make_shared<AppleIdCredential>(credential);
            done(0, result);
        },
        [done](const Platform::AppleError& error) { done(error.code, LoginResult::Failure(error.code)); });
}

void LoginApple::Logout() {
    if (!IsPlatformSupportedLogin()) {
        return;
    }
    // Clears local state only; no request is made to the Apple client.
    _isLogin = false;
    if (Platform::PlayerPrefs::HasKey(AppleUserIdKey)) {
        Platform::PlayerPrefs::DeleteKey(AppleUserIdKey);
        Platform::PlayerPrefs::Save();
    }
}

void LoginApple::ResetForTests() {
    if (_appleAuthManager) {
        // Waits while the manager still exists, and before the flag is cleared.
        _appleAuthManager->WaitForAnswers();
    }
    _appleAuthManager.reset();
    _isLogin = false;
    Core::MyGameManager::OnUpdate().Remove(g_pump);
    g_pump = 0;
}

}  // namespace Framework
