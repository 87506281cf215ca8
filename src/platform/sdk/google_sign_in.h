// Headless client of Google Sign-In (the sign-in plug-in's contract): a configuration, interactive and
// silent sign-in as tasks, sign-out and disconnect. The exchanges go to the identity endpoint of the
// setting "google_signin_url" (POST /signin, /signout, /disconnect; see tools/identityserver). A task
// completes on the client's worker thread, and its continuations run there, as the plug-in completes its
// tasks on a thread of its own; each task completes exactly once.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// The plug-in's status codes, with its numbers.
enum class GoogleSignInStatusCode : int {
    SuccessCached = -1,
    Success = 0,
    ApiNotConnected = 1,
    Canceled = 2,
    Interrupted = 3,
    InvalidAccount = 4,
    Timeout = 5,
    DeveloperError = 6,
    InternalError = 7,
    NetworkError = 8,
    Error = 9,
};

const char* GoogleSignInStatusName(GoogleSignInStatusCode status);
std::optional<GoogleSignInStatusCode> GoogleSignInStatusFromName(const std::string& name);

struct GoogleSignInConfiguration {
    std::string webClientId;
    bool requestEmail = false;
    bool requestIdToken = false;
    bool requestProfile = false;
    bool useGameSignIn = false;
    bool forceTokenRefresh = false;
};

// The signed-in account. The id token is a secret: hand it on, never log it.
struct GoogleSignInUser {
    std::string userId;
    std::string displayName;
    std::string email;
    std::string idToken;
    std::string imageUrl;
};

// One exception inside a faulted task: a sign-in exception carries a status; any other only a message.
struct GoogleTaskException {
    bool isSignInException = false;
    GoogleSignInStatusCode status = GoogleSignInStatusCode::Error;
    std::string message;
};

class GoogleSignInTask {
  public:
    enum class State { Running, Completed, Faulted, Canceled };

    State Status() const;
    bool IsCompleted() const { return Status() != State::Running; }
    bool IsFaulted() const { return Status() == State::Faulted; }
    bool IsCanceled() const { return Status() == State::Canceled; }
    // Meaningful once completed.
    const GoogleSignInUser& Result() const { return user_; }
    // The faulted task's own message and its inner exceptions, flattened.
    const std::string& ExceptionMessage() const { return exceptionMessage_; }
    const std::vector<GoogleTaskException>& InnerExceptions() const { return inner_; }

    // Runs on the thread that completes the task, or at once on the caller's when it has completed already.
    void ContinueWith(std::function<void(const GoogleSignInTask&)> continuation);

    // The client's side (and tests).
    void Complete(GoogleSignInUser user);
    void Fault(std::vector<GoogleTaskException> inner);
    void Cancel();

  private:
    // Records the outcome and runs the continuations, once: a task that completed already stays as it is.
    void Settle(State state, const std::function<void()>& record);

    mutable std::mutex mutex_;
    State state_ = State::Running;
    GoogleSignInUser user_;
    std::string exceptionMessage_;
    std::vector<GoogleTaskException> inner_;
    std::vector<std::function<void(const GoogleSignInTask&)>> continuations_;
};

class GoogleSignIn {
  public:
    static constexpr const char* UrlSetting = "google_signin_url";

    static void SetConfiguration(GoogleSignInConfiguration configuration);
    static GoogleSignInConfiguration Configuration();

    static std::shared_ptr<GoogleSignInTask> SignIn();
    static std::shared_ptr<GoogleSignInTask> SignInSilently();
    // Throws System::InvalidOperationException when no configuration was set, as the plug-in does.
    static void SignOut();
    static void Disconnect();

    // Waits until every exchange started so far has completed its task (tests).
    static void WaitForTasks();
    static void ResetForTests();
};

}  // namespace Platform
