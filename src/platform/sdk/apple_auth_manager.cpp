/*
 * Turns sign-in and credential-state requests into JSON posts on a worker and brings each result
 * back to the caller as a queued closure. A request builds its body on the calling thread and
 * posts a job; the job does the exchange, a Read function reduces the answer to either a value or
 * an AppleError, and the matching callback goes into the queue. Update later runs the queued
 * closures on its own caller's thread. The mutex guards answers_, which both threads change; url_
 * and serviceId_ are set in the constructor and only read afterwards, so the jobs use them without
 * a lock.
 */
#include "platform/sdk/apple_auth_manager.h"

#include <exception>
#include <utility>
#include <variant>

#include "platform/device/deploy_settings.h"
#include "platform/engine/debug.h"
#include "platform/sdk/identity_exchange.h"
#include "platform/sdk/service_log.h"

namespace Platform {
namespace {

constexpr const char* kService = "SignInWithApple";

// A missing key, a value of another type and an object that is not a JSON object all read as an
// empty string, so callers need to test only for empty.
std::string Text(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

AppleError ErrorOf(int code, std::string description) {
    return AppleError{code, std::move(description)};
}

// What a failed exchange means to the caller: the platform could not get an answer (failed), or the
// answer made no sense (invalid response).
AppleError ErrorOfExchange(const IdentityAnswer& answer) {
    // A status failure counts as garbled only when its body is not a JSON object: an HTML error
    // page gives InvalidResponse (1002), while the same status with an object body gives Failed
    // (1004).
    const bool garbled = answer.failure == IdentityFailure::Malformed ||
                         (answer.failure == IdentityFailure::Status && !answer.bodyIsObject);
    const int code = garbled ? static_cast<int>(AppleAuthorizationErrorCode::InvalidResponse)
                             : static_cast<int>(AppleAuthorizationErrorCode::Failed);
    return ErrorOf(code, std::string("The identity service could not be reached: ") +
                             IdentityFailureName(answer.failure));
}

bool IsAuthorizationCode(int code) {
    // Relies on the enumerators running without gaps from Unknown (1000) to Failed (1004); a new
    // code outside that range would be reported as 1000 by ReadAuthorization.
    return code >= static_cast<int>(AppleAuthorizationErrorCode::Unknown) &&
           code <= static_cast<int>(AppleAuthorizationErrorCode::Failed);
}

// The answer to /authorize: {"outcome": "success", "user": ..., "identity_token": ..., ...},
// {"outcome": "cancel"} or {"outcome": "error", "code": 1000..1004}.
std::variant<AppleIdCredential, AppleError> ReadAuthorization(const IdentityAnswer& answer, int options) {
    if (!answer.Ok()) {
        return ErrorOfExchange(answer);
    }
    const std::string outcome = Text(answer.body, "outcome");
    // Cancel and error are settled before the user field is looked at, because those answers need
    // not carry a user.
    if (outcome == "cancel") {
        return ErrorOf(static_cast<int>(AppleAuthorizationErrorCode::Canceled), "The user canceled.");
    }
    if (outcome == "error") {
        const auto code = answer.body.find("code");
        // An absent or non-integer code, such as the text "1001", counts as 1000. The range test
        // below does the same for integers such as 999 or 1005, while 1001 passes unchanged.
        const int value = code != answer.body.end() && code->is_number_integer() ? code->get<int>() : 1000;
        return ErrorOf(IsAuthorizationCode(value) ? value : 1000, Text(answer.body, "message"));
    }
    AppleIdCredential credential;
    credential.user = Text(answer.body, "user");
    // An unknown or missing outcome ends here too, as does a success without a user.
    if (outcome != "success" || credential.user.empty()) {
        return ErrorOf(static_cast<int>(AppleAuthorizationErrorCode::InvalidResponse),
                       "The identity service answered no credential.");
    }
    credential.state = Text(answer.body, "state");
    // A missing token is no error: the field becomes an empty vector and the sign-in still
    // succeeds, so the success callback has to check for it.
    credential.identityToken = Bytes(Text(answer.body, "identity_token"));
    credential.authorizationCode = Bytes(Text(answer.body, "authorization_code"));
    // Name and email are copied only when they were asked for, even if the service sends them
    // anyway. authorizedScopes therefore repeats the request and does not prove that a value came:
    // options 3 gives both scopes even when the email is empty.
    if ((options & AppleLoginIncludeEmail) != 0) {
        credential.email = Text(answer.body, "email");
        credential.authorizedScopes.push_back("email");
    }
    if ((options & AppleLoginIncludeFullName) != 0) {
        credential.givenName = Text(answer.body, "given_name");
        credential.familyName = Text(answer.body, "family_name");
        credential.authorizedScopes.push_back("fullName");
    }
    const auto status = answer.body.find("real_user_status");
    // Without an integer here the field keeps its default of 1, unknown.
    if (status != answer.body.end() && status->is_number_integer()) {
        credential.realUserStatus = status->get<int>();
    }
    return credential;
}

// The state must match one of four exact lower-case words. Anything else becomes an
// InvalidResponse error and not NotFound, so a broken answer is not mistaken for a credential that
// is gone.
std::variant<AppleCredentialState, AppleError> ReadState(const IdentityAnswer& answer) {
    if (!answer.Ok()) {
        return ErrorOfExchange(answer);
    }
    const std::string state = Text(answer.body, "state");
    if (state == "authorized") {
        return AppleCredentialState::Authorized;
    }
    if (state == "revoked") {
        return AppleCredentialState::Revoked;
    }
    if (state == "not_found") {
        return AppleCredentialState::NotFound;
    }
    if (state == "transferred") {
        return AppleCredentialState::Transferred;
    }
    return ErrorOf(static_cast<int>(AppleAuthorizationErrorCode::InvalidResponse),
                   "The identity service answered no credential state.");
}

}  // namespace

const char* AppleCredentialStateName(AppleCredentialState state) {
    switch (state) {
        case AppleCredentialState::Revoked:
            return "Revoked";
        case AppleCredentialState::Authorized:
            return "Authorized";
        case AppleCredentialState::NotFound:
            return "NotFound";
        case AppleCredentialState::Transferred:
            return "Transferred";
    }
    // Reached only by a value cast from outside the enumerators. The switch has no default, which
    // lets a compiler warn when a new state lacks a name.
    return "NotFound";
}

bool AppleAuthManager::IsCurrentPlatformSupported() {
    // The constructor does not make this test, so a manager can also be built with an empty
    // endpoint; callers ask here first.
    return !DeploySettings::GetOr(UrlSetting, "").empty();
}

AppleAuthManager::AppleAuthManager()
    : url_(DeploySettings::GetOr(UrlSetting, "")),
      serviceId_(DeploySettings::GetOr(ServiceIdSetting, "")),
      worker_(std::make_unique<SdkWorker>(kService)) {
    ServiceLog::Write(kService, "createManager", {{"serviceId", serviceId_}});
}

AppleAuthManager::~AppleAuthManager() {
    // Jobs capture `this` and use url_, mutex_ and answers_, so the worker has to go while those
    // members still exist. Answers left in the queue are then dropped without being run.
    worker_.reset();
}

void AppleAuthManager::LoginWithAppleId(int options, const std::string& nonce, const std::string& state,
                                        std::function<void(const AppleIdCredential&)> success,
                                        std::function<void(const AppleError&)> error) {
    // The scopes array is created up front, so a request without options sends an empty array and
    // not a missing key.
    nlohmann::json body = {{"client_id", serviceId_}, {"scopes", nlohmann::json::array()}};
    if ((options & AppleLoginIncludeFullName) != 0) {
        body["scopes"].push_back("fullName");
    }
    if ((options & AppleLoginIncludeEmail) != 0) {
        body["scopes"].push_back("email");
    }
    if (!nonce.empty()) {
        body["nonce"] = nonce;
    }
    if (!state.empty()) {
        body["state"] = state;
    }
    // Has to come before the body is moved into the job, since it reads the scopes from it. Of the
    // state it shows only whether one was given.
    ServiceLog::Write(
        kService, "loginWithAppleId",
        {{"scopes", body["scopes"]}, {"nonce", ServiceLog::Masked(nonce)}, {"state", !state.empty()}});
    // The lambda is mutable so that the callbacks can be moved on into the queued closure; in a
    // const lambda std::move would copy them.
    worker_->Post([this, body = std::move(body), options, success = std::move(success),
                   error = std::move(error)]() mutable {
        const auto outcome =
            ReadAuthorization(IdentityExchange::PostJson(*worker_, url_, "/authorize", body), options);
        if (const auto* credential = std::get_if<AppleIdCredential>(&outcome)) {
            ServiceLog::Write(
                kService, "loginSucceeded",
                {{"user", ServiceLog::Masked(credential->user)}, {"scopes", credential->authorizedScopes}});
            // The credential is copied into the closure because `outcome` ends with the job. The
            // test for an empty callback sits inside the closure, so such a request still queues
            // an answer that PendingCount counts.
            Queue([credential = *credential, success = std::move(success)] {
                if (success) {
                    success(credential);
                }
            });
            return;
        }
        const AppleError failure = std::get<AppleError>(outcome);
        ServiceLog::Write(kService, "loginFailed",
                          {{"code", failure.code}, {"description", failure.description}});
        Queue([failure, error = std::move(error)] {
            if (error) {
                error(failure);
            }
        });
    });
}

void AppleAuthManager::GetCredentialState(const std::string& userId,
                                          std::function<void(AppleCredentialState)> success,
                                          std::function<void(const AppleError&)> error) {
    // The log gets a masked user id, the request body the whole one.
    ServiceLog::Write(kService, "getCredentialState", {{"user", ServiceLog::Masked(userId)}});
    nlohmann::json body = {{"client_id", serviceId_}, {"user", userId}};
    worker_->Post([this, body = std::move(body), success = std::move(success),
                   error = std::move(error)]() mutable {
        const auto outcome = ReadState(IdentityExchange::PostJson(*worker_, url_, "/credential_state", body));
        if (const auto* state = std::get_if<AppleCredentialState>(&outcome)) {
            ServiceLog::Write(kService, "credentialState", {{"state", AppleCredentialStateName(*state)}});
            Queue([state = *state, success = std::move(success)] {
                if (success) {
                    success(state);
                }
            });
            return;
        }
        const AppleError failure = std::get<AppleError>(outcome);
        ServiceLog::Write(kService, "credentialStateFailed",
                          {{"code", failure.code}, {"description", failure.description}});
        Queue([failure, error = std::move(error)] {
            if (error) {
                error(failure);
            }
        });
    });
}

void AppleAuthManager::Queue(std::function<void()> answer) {
    // Called on the worker while the main thread may be in Update or PendingCount; the lock covers
    // just the push.
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(answer));
}

void AppleAuthManager::Update() {
    // Taken out first: an answer that starts another request sees it answered in a later Update.
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        // The lock ends before any callback runs, so the worker can go on queueing and a callback
        // may call PendingCount without blocking on a mutex its own thread holds.
        ready.swap(answers_);
    }
    for (auto& answer : ready) {
        // Caught per answer: the rest of the batch has already left answers_, so an exception
        // leaving the loop would lose it.
        try {
            answer();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
}

size_t AppleAuthManager::PendingCount() const {
    std::lock_guard lock(mutex_);
    // Called from inside a callback, this leaves out the rest of the batch that Update is running.
    return answers_.size();
}

void AppleAuthManager::WaitForAnswers() {
    // Runs no callbacks: the caller still needs an Update afterwards to receive the answers.
    worker_->Drain();
}

}  // namespace Platform
