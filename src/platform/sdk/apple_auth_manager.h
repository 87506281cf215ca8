// Headless client of Sign in with Apple (the Apple authentication plug-in's contract): sign-in with the
// requested scopes, the credential state of a stored user id, and a per-frame Update that delivers the
// answers on the main thread. The exchanges go to the identity endpoint of the setting "apple_auth_url"
// (POST /authorize, POST /credential_state; see tools/identityserver) under the client id of the setting
// "apple_service_id". The platform supports Sign in with Apple when that endpoint is configured.
//
// Threading: construct, call and destroy on the main thread; the exchanges run on the manager's worker and
// their answers wait for the next Update. Every request gets exactly one answer, success or error.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sdk/sdk_worker.h"

namespace Platform {

// The authorization error codes of the platform.
enum class AppleAuthorizationErrorCode : int {
    Unknown = 1000,
    Canceled = 1001,
    InvalidResponse = 1002,
    NotHandled = 1003,
    Failed = 1004,
};

struct AppleError {
    int code = static_cast<int>(AppleAuthorizationErrorCode::Unknown);
    std::string description;
};

// The Apple ID credential as the plug-in delivers it. Tokens are secrets: hand them on, never log them.
struct AppleIdCredential {
    std::string user;
    std::string state;
    std::vector<uint8_t> identityToken;
    std::vector<uint8_t> authorizationCode;
    std::vector<std::string> authorizedScopes;
    std::string email;
    std::string givenName;
    std::string familyName;
    // 0 unsupported, 1 unknown, 2 likely real.
    int realUserStatus = 1;
};

enum class AppleCredentialState : int { Revoked = 0, Authorized = 1, NotFound = 2, Transferred = 3 };

const char* AppleCredentialStateName(AppleCredentialState state);

enum AppleLoginOptions : int {
    AppleLoginNone = 0,
    AppleLoginIncludeFullName = 1,
    AppleLoginIncludeEmail = 2
};

class AppleAuthManager {
  public:
    static constexpr const char* UrlSetting = "apple_auth_url";
    static constexpr const char* ServiceIdSetting = "apple_service_id";

    static bool IsCurrentPlatformSupported();

    AppleAuthManager();
    ~AppleAuthManager();
    AppleAuthManager(const AppleAuthManager&) = delete;
    AppleAuthManager& operator=(const AppleAuthManager&) = delete;

    // An empty nonce or state is not sent.
    void LoginWithAppleId(int options, const std::string& nonce, const std::string& state,
                          std::function<void(const AppleIdCredential&)> success,
                          std::function<void(const AppleError&)> error);
    void GetCredentialState(const std::string& userId, std::function<void(AppleCredentialState)> success,
                            std::function<void(const AppleError&)> error);

    // Main thread, every frame: runs the answers that arrived, oldest first.
    void Update();
    // Answers waiting for Update.
    size_t PendingCount() const;
    // Waits until every exchange started so far has queued its answer (tests).
    void WaitForAnswers();

  private:
    void Queue(std::function<void()> answer);

    std::string url_;
    std::string serviceId_;
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> answers_;
    // Last member: destroyed first, so a running exchange still has the queue to answer into.
    std::unique_ptr<SdkWorker> worker_;
};

}  // namespace Platform
