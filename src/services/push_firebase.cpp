#include "services/push_firebase.h"

#include "platform/engine/debug.h"
#include "platform/sdk/apps_flyer_client.h"
#include "platform/sdk/firebase_messaging.h"
#include "services/firebase_deps.h"
#include "services/service_callback.h"
#include "util/logger.h"

namespace Framework {
namespace {

// What a topic task's outcome says; only the service log hears of it.
void Examine(const Platform::MessagingTaskResult& result) {
    if (result.isFaulted) {
        Platform::Debug::LogWarning("PushFirebase: a topic change failed: " + result.message);
    }
}

}  // namespace

void PushFirebase::Initialize() {
    if (_initialized || _initializing) {
        return;
    }
    _initializing = true;
    FirebaseDeps::WhenCompleted(
        [](Platform::DependencyStatus status) { OnDependencies(static_cast<int>(status)); });
}

void PushFirebase::OnDependencies(int status) {
    _initializing = false;
    const auto dependency = static_cast<Platform::DependencyStatus>(status);
    if (dependency != Platform::DependencyStatus::Available) {
        Logger::LogError("Could not resolve all Firebase dependencies: {0}",
                         Platform::DependencyStatusName(dependency));
        return;
    }
    _initialized = true;
    Platform::FirebaseMessaging::TokenReceived().Add([](const std::string& token) {
        OnMainThread([token] { Platform::AppsFlyerClient::UpdateServerUninstallToken(token); });
    });
    // The system shows remote notifications itself.
    Platform::FirebaseMessaging::MessageReceived().Add([](const std::string&) {});
    Platform::FirebaseMessaging::Start();
}

void PushFirebase::SubscribeToTopic(const std::string& topic) {
    if (_initialized) {
        Platform::FirebaseMessaging::SubscribeAsync(topic, &Examine);
    }
}

void PushFirebase::UnsubscribeFromTopic(const std::string& topic) {
    if (_initialized) {
        Platform::FirebaseMessaging::UnsubscribeAsync(topic, &Examine);
    }
}

void PushFirebase::ResetForTests() {
    _initialized = false;
    _initializing = false;
    Platform::FirebaseMessaging::ResetForTests();
}

}  // namespace Framework
