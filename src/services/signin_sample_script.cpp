/*
 * Runs Google sign-in, sign-out and disconnect from a panel and writes the progress to a short
 * status text. The three sign-in buttons share BeginSignIn, which sets the configuration, starts a
 * task and queues a copy of its outcome for the main thread. OnAuthenticationFinished then reports
 * an error, a cancellation or the user, and ShowUser starts the picture download. Awake must run
 * before a sign-in, since it fills the configuration.
 */
#include "services/signin_sample_script.h"

#include <memory>
#include <utility>

#include <fmt/format.h>

#include "network/vpn.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/type_builder.h"
#include "platform/http/http_client.h"
#include "services/login_google.h"
#include "services/service_callback.h"
#include "util/logger.h"

namespace SignInSample {
namespace {

// The component may be gone when an answer arrives: the answer then goes nowhere.
using Weak = std::weak_ptr<Platform::Object>;

}  // namespace

const Platform::TypeInfo& SigninSampleScript::StaticType() {
    using S = SigninSampleScript;
    static const Platform::TypeInfo type = Platform::TypeBuilder<S>("SignInSample.SigninSampleScript")
                                               .Base<Platform::MonoBehaviour>()
                                               .Creatable()
                                               .Field("statusText", &S::statusText)
                                               .Field("profilePic", &S::profilePic)
                                               .Field("webClientId", &S::webClientId)
                                               .Method("OnSignIn", &S::OnSignIn)
                                               .Method("OnSignInSilently", &S::OnSignInSilently)
                                               .Method("OnGamesSignIn", &S::OnGamesSignIn)
                                               .Method("OnSignOut", &S::OnSignOut)
                                               .Method("OnDisconnect", &S::OnDisconnect)
                                               .Method("CheckVPN", &S::CheckVPN)
                                               .Build();
    return type;
}

const Platform::TypeInfo& SigninSampleScript::GetTypeInfo() const {
    return StaticType();
}

void SigninSampleScript::Awake() {
    // A value set on the component wins over the deploy setting. The id is copied into the
    // configuration just here, so changing the field after Awake does not affect later sign-ins.
    if (webClientId.empty()) {
        webClientId = Platform::DeploySettings::GetOr(Framework::LoginGoogle::WebClientIdSetting, "");
    }
    configuration_.webClientId = webClientId;
    configuration_.requestEmail = true;
    configuration_.requestIdToken = true;
    configuration_.requestProfile = true;
}

// Keeps a sliding window of messages. A successful sign-in with a picture writes exactly five
// lines, from "Calling SignIn" to "Profile image loaded"; the next line pushes out "Calling
// SignIn". The log still receives the dropped lines, as it gets each one when added.
void SigninSampleScript::AddStatusText(const std::string& line) {
    if (messages_.size() >= MaxStatusMessages) {
        messages_.pop_front();
    }
    messages_.push_back(line);
    std::string shown;
    for (const std::string& message : messages_) {
        // The line break goes in front of a message once there is text before it, so the result
        // has no trailing break.
        shown += (shown.empty() ? "" : "\n") + message;
    }
    // The text reference may be unset; messages are then still kept and logged.
    if (statusText) {
        statusText->SetText(shown);
    }
    Framework::Logger::Log("[GoogleSignIn] " + line);
}

void SigninSampleScript::BeginSignIn(bool silent, bool games, const char* line) {
    // Both switches are set on each call, because the configuration object is reused: after a
    // games sign-in, an ordinary one must ask for the id token again.
    configuration_.useGameSignIn = games;
    configuration_.requestIdToken = !games;
    // Has to come before the task is started, so that this attempt uses the switches just set.
    Platform::GoogleSignIn::SetConfiguration(configuration_);
    AddStatusText(line);
    // A weak reference keeps a pending sign-in from prolonging the component's life.
    const Weak self = weak_from_this();
    auto task = silent ? Platform::GoogleSignIn::SignInSilently() : Platform::GoogleSignIn::SignIn();
    task->ContinueWith([self](const Platform::GoogleSignInTask& done) {
        // The task lives on with the client; what the panel needs of it is copied over.
        auto copy = std::make_shared<Platform::GoogleSignInTask>();
        // Exactly one outcome is copied. Result is read only after fault and cancellation are
        // ruled out, as there is no user in those cases.
        if (done.IsFaulted()) {
            copy->Fault(done.InnerExceptions());
        } else if (done.IsCanceled()) {
            copy->Cancel();
        } else {
            copy->Complete(done.Result());
        }
        // The continuation may not be on the main thread, so it touches nothing of the panel; the
        // component is looked up again when the delivery runs.
        Framework::OnMainThread([self, copy] {
            if (const auto alive = self.lock()) {
                // The cast is valid because the weak reference was taken from this very class in
                // BeginSignIn.
                static_cast<SigninSampleScript*>(alive.get())->OnAuthenticationFinished(*copy);
            }
        });
    });
}

void SigninSampleScript::OnSignIn() {
    BeginSignIn(false, false, "Calling SignIn");
}

void SigninSampleScript::OnSignInSilently() {
    BeginSignIn(true, false, "Calling SignIn Silently");
}

void SigninSampleScript::OnGamesSignIn() {
    BeginSignIn(false, true, "Calling Games SignIn");
}

// An exception from the client does not stop the cleanup: the picture is cleared and success is
// reported either way.
void SigninSampleScript::OnSignOut() {
    AddStatusText("Signing out...");
    try {
        Platform::GoogleSignIn::SignOut();
    } catch (const std::exception&) {
        // Nothing was signed in.
    }
    ClearPicture();
    AddStatusText("Signed out successfully");
}

void SigninSampleScript::OnDisconnect() {
    AddStatusText("Disconnecting...");
    try {
        Platform::GoogleSignIn::Disconnect();
    } catch (const std::exception&) {
        // Nothing was connected.
    }
    ClearPicture();
    AddStatusText("Disconnected successfully");
}

void SigninSampleScript::CheckVPN() {
    AddStatusText(
        fmt::format("IsVPNConnected: {}", Framework::Network::Vpn::IsConnected() ? "True" : "False"));
}

// The first sign-in exception in the list decides the message, and later ones are not reported. A
// fault that holds none, even with an empty list, falls through to the general message after the
// loop.
void SigninSampleScript::OnAuthenticationFinished(const Platform::GoogleSignInTask& task) {
    if (task.IsFaulted()) {
        for (const Platform::GoogleTaskException& inner : task.InnerExceptions()) {
            if (inner.isSignInException) {
                const char* status = Platform::GoogleSignInStatusName(inner.status);
                AddStatusText(fmt::format("Error: {}", status));
                AddStatusText("Message: " + inner.message);
                Framework::Logger::LogError("Google Sign-In Error: {0} - {1}", std::string(status),
                                            inner.message);
                return;
            }
        }
        AddStatusText("Unexpected Exception: " + task.ExceptionMessage());
        Framework::Logger::LogError("Unexpected Sign-In Exception: {0}", task.ExceptionMessage());
        return;
    }
    if (task.IsCanceled()) {
        AddStatusText("Sign-in canceled by user");
        return;
    }
    ShowUser(task.Result());
}

void SigninSampleScript::ShowUser(const Platform::GoogleSignInUser& user) {
    AddStatusText("Welcome, " + user.displayName + "!");
    AddStatusText("Email: " + user.email);
    // Clears the picture too, so that one from a previously shown account does not stay beside the
    // new name.
    if (user.imageUrl.empty()) {
        AddStatusText("No profile image available");
        ClearPicture();
        return;
    }
    AddStatusText("Loading profile image...");
    RunRoutine(LoadProfileImage(user.imageUrl));
}

// Drops the bytes and hides the image together, so ProfilePicture is empty whenever the panel
// shows no picture through this path. The image reference may be unset.
void SigninSampleScript::ClearPicture() {
    picture_.clear();
    if (profilePic) {
        profilePic->SetEnabled(false);
    }
}

// Takes the URL by value: a coroutine copies such a parameter into its frame, so it doesn't depend
// on the user record, which may be gone after a suspension.
Platform::Routine SigninSampleScript::LoadProfileImage(std::string url) {
    // Held in a local so the request outlives the wait; its status, error and body are read after
    // resuming.
    const auto request = Platform::HttpClient::Get(std::move(url));
    // A named awaiter: g++ 12 destroys some temporaries of a co_await expression twice.
    Platform::WaitUntil done = request->UntilDone();
    co_await done;
    // A failed download also removes the picture shown before, leaving no stale image behind.
    if (!request->Succeeded()) {
        AddStatusText("Failed to load image");
        Framework::Logger::LogError("Failed to load profile image: " + request->Error());
        ClearPicture();
        co_return;
    }
    // The body is binary image data carried in a string; copying by iterators keeps zero bytes
    // that a C-string copy would stop at.
    const std::string& body = request->Text();
    picture_.assign(body.begin(), body.end());
    if (profilePic) {
        profilePic->SetEnabled(true);
    }
    AddStatusText("Profile image loaded");
    Framework::Logger::Log("Profile image loaded successfully");
}

}  // namespace SignInSample
