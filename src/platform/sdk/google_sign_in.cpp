#include "platform/sdk/google_sign_in.h"

#include <array>
#include <utility>

#include "base/exceptions.h"
#include "platform/device/deploy_settings.h"
#include "platform/sdk/identity_exchange.h"
#include "platform/sdk/sdk_worker.h"
#include "platform/sdk/service_log.h"

namespace Platform {
namespace {

constexpr const char* kService = "GoogleSignIn";

constexpr std::array<std::pair<GoogleSignInStatusCode, const char*>, 11> kStatusNames = {{
    {GoogleSignInStatusCode::SuccessCached, "SuccessCached"},
    {GoogleSignInStatusCode::Success, "Success"},
    {GoogleSignInStatusCode::ApiNotConnected, "ApiNotConnected"},
    {GoogleSignInStatusCode::Canceled, "Canceled"},
    {GoogleSignInStatusCode::Interrupted, "Interrupted"},
    {GoogleSignInStatusCode::InvalidAccount, "InvalidAccount"},
    {GoogleSignInStatusCode::Timeout, "Timeout"},
    {GoogleSignInStatusCode::DeveloperError, "DeveloperError"},
    {GoogleSignInStatusCode::InternalError, "InternalError"},
    {GoogleSignInStatusCode::NetworkError, "NetworkError"},
    {GoogleSignInStatusCode::Error, "Error"},
}};

struct State {
    std::mutex mutex;
    std::optional<GoogleSignInConfiguration> configuration;
    std::unique_ptr<SdkWorker> worker = std::make_unique<SdkWorker>(kService);
};

State& S() {
    static State state;
    return state;
}

std::optional<GoogleSignInConfiguration> CurrentConfiguration() {
    std::lock_guard lock(S().mutex);
    return S().configuration;
}

GoogleSignInConfiguration RequireConfiguration() {
    auto configuration = CurrentConfiguration();
    if (!configuration) {
        throw System::InvalidOperationException("GoogleSignIn: the configuration must be set first.");
    }
    return *configuration;
}

std::string Text(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

GoogleTaskException SignInException(GoogleSignInStatusCode status, std::string message) {
    return GoogleTaskException{true, status, std::move(message)};
}

GoogleSignInStatusCode StatusOfExchange(IdentityFailure failure) {
    switch (failure) {
        case IdentityFailure::NotConfigured:
        case IdentityFailure::InsecureEndpoint:
            return GoogleSignInStatusCode::DeveloperError;
        case IdentityFailure::Timeout:
            return GoogleSignInStatusCode::Timeout;
        case IdentityFailure::Connection:
            return GoogleSignInStatusCode::NetworkError;
        default:
            return GoogleSignInStatusCode::InternalError;
    }
}

// {"outcome": "success", "user": {...}}, {"outcome": "cancel"} or {"outcome": "error", "status": name}.
void Settle(GoogleSignInTask& task, const IdentityAnswer& answer,
            const GoogleSignInConfiguration& configuration) {
    if (!answer.Ok()) {
        const GoogleSignInStatusCode status = StatusOfExchange(answer.failure);
        ServiceLog::Write(kService, "signInFailed", {{"status", GoogleSignInStatusName(status)}});
        task.Fault({SignInException(
            status, std::string("identity service: ") + IdentityFailureName(answer.failure))});
        return;
    }
    const std::string outcome = Text(answer.body, "outcome");
    if (outcome == "cancel") {
        ServiceLog::Write(kService, "signInCanceled");
        task.Cancel();
        return;
    }
    const auto user = answer.body.find("user");
    if (outcome != "success" || user == answer.body.end() || !user->is_object() ||
        Text(*user, "id").empty()) {
        const auto named = GoogleSignInStatusFromName(Text(answer.body, "status"));
        const GoogleSignInStatusCode status =
            outcome == "error" && named ? *named : GoogleSignInStatusCode::InternalError;
        ServiceLog::Write(kService, "signInFailed", {{"status", GoogleSignInStatusName(status)}});
        task.Fault({SignInException(status, Text(answer.body, "message"))});
        return;
    }
    GoogleSignInUser signedIn;
    signedIn.userId = Text(*user, "id");
    signedIn.displayName = Text(*user, "display_name");
    signedIn.imageUrl = Text(*user, "image_url");
    if (configuration.requestEmail) {
        signedIn.email = Text(*user, "email");
    }
    if (configuration.requestIdToken) {
        signedIn.idToken = Text(*user, "id_token");
    }
    ServiceLog::Write(
        kService, "signedIn",
        {{"userId", ServiceLog::Masked(signedIn.userId)}, {"idToken", ServiceLog::Masked(signedIn.idToken)}});
    task.Complete(std::move(signedIn));
}

std::shared_ptr<GoogleSignInTask> Start(bool silent) {
    const GoogleSignInConfiguration configuration = RequireConfiguration();
    ServiceLog::Write(kService, silent ? "signInSilently" : "signIn",
                      {{"requestIdToken", configuration.requestIdToken},
                       {"requestEmail", configuration.requestEmail},
                       {"useGameSignIn", configuration.useGameSignIn}});
    auto task = std::make_shared<GoogleSignInTask>();
    const nlohmann::json body = {{"client_id", configuration.webClientId},
                                 {"silent", silent},
                                 {"request_id_token", configuration.requestIdToken},
                                 {"request_email", configuration.requestEmail},
                                 {"games", configuration.useGameSignIn}};
    const std::string url = DeploySettings::GetOr(GoogleSignIn::UrlSetting, "");
    SdkWorker& worker = *S().worker;
    worker.Post([&worker, task, body, url, configuration] {
        Settle(*task, IdentityExchange::PostJson(worker, url, "/signin", body), configuration);
    });
    return task;
}

void Notify(const char* call, const char* path) {
    const GoogleSignInConfiguration configuration = RequireConfiguration();
    ServiceLog::Write(kService, call);
    const std::string url = DeploySettings::GetOr(GoogleSignIn::UrlSetting, "");
    SdkWorker& worker = *S().worker;
    worker.Post([&worker, url, path, id = configuration.webClientId] {
        IdentityExchange::PostJson(worker, url, path, {{"client_id", id}});
    });
}

}  // namespace

const char* GoogleSignInStatusName(GoogleSignInStatusCode status) {
    for (const auto& [code, name] : kStatusNames) {
        if (code == status) {
            return name;
        }
    }
    return "Error";
}

std::optional<GoogleSignInStatusCode> GoogleSignInStatusFromName(const std::string& name) {
    for (const auto& [code, candidate] : kStatusNames) {
        if (name == candidate) {
            return code;
        }
    }
    return std::nullopt;
}

GoogleSignInTask::State GoogleSignInTask::Status() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void GoogleSignInTask::ContinueWith(std::function<void(const GoogleSignInTask&)> continuation) {
    if (!continuation) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::Running) {
            continuations_.push_back(std::move(continuation));
            return;
        }
    }
    continuation(*this);
}

void GoogleSignInTask::Complete(GoogleSignInUser user) {
    Settle(State::Completed, [&] { user_ = std::move(user); });
}

void GoogleSignInTask::Fault(std::vector<GoogleTaskException> inner) {
    Settle(State::Faulted, [&] {
        exceptionMessage_ = "One or more errors occurred.";
        inner_ = std::move(inner);
    });
}

void GoogleSignInTask::Cancel() {
    Settle(State::Canceled, [] {});
}

void GoogleSignInTask::Settle(State state, const std::function<void()>& record) {
    std::vector<std::function<void(const GoogleSignInTask&)>> waiting;
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Running) {
            return;
        }
        record();
        state_ = state;
        waiting.swap(continuations_);
    }
    for (auto& continuation : waiting) {
        continuation(*this);
    }
}

void GoogleSignIn::SetConfiguration(GoogleSignInConfiguration configuration) {
    std::lock_guard lock(S().mutex);
    S().configuration = std::move(configuration);
}

GoogleSignInConfiguration GoogleSignIn::Configuration() {
    return CurrentConfiguration().value_or(GoogleSignInConfiguration{});
}

std::shared_ptr<GoogleSignInTask> GoogleSignIn::SignIn() {
    return Start(false);
}

std::shared_ptr<GoogleSignInTask> GoogleSignIn::SignInSilently() {
    return Start(true);
}

void GoogleSignIn::SignOut() {
    Notify("signOut", "/signout");
}

void GoogleSignIn::Disconnect() {
    Notify("disconnect", "/disconnect");
}

void GoogleSignIn::WaitForTasks() {
    S().worker->Drain();
}

void GoogleSignIn::ResetForTests() {
    State& s = S();
    s.worker->Drain();
    std::lock_guard lock(s.mutex);
    s.configuration.reset();
}

}  // namespace Platform
