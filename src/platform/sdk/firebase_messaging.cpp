#include "platform/sdk/firebase_messaging.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/crypto/base64.h"
#include "platform/crypto/secure_random.h"
#include "platform/sdk/sdk_worker.h"
#include "platform/sdk/service_log.h"

namespace Platform {
namespace {

constexpr const char* kService = "FirebaseMessaging";
constexpr size_t kMaxTopicLength = 900;

struct State {
    std::mutex mutex;
    bool started = false;
    std::unique_ptr<SdkWorker> worker = std::make_unique<SdkWorker>(kService);
};

State& S() {
    static State state;
    return state;
}

std::string NewToken() {
    std::string token = Crypto::Base64::Encode(Crypto::SecureRandom::Bytes(105));
    for (char& c : token) {
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    }
    std::erase(token, '=');
    return token.substr(0, 22) + ":APA91b" + token.substr(22);
}

bool IsValidTopic(const std::string& topic) {
    return !topic.empty() && topic.size() <= kMaxTopicLength &&
           std::all_of(topic.begin(), topic.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ||
                      c == '~' || c == '%';
           });
}

void Topic(const char* call, const std::string& topic,
           std::function<void(const MessagingTaskResult&)> continuation) {
    const bool valid = IsValidTopic(topic);
    ServiceLog::Write(kService, call, {{"topic", valid ? topic : std::string("(invalid)")}});
    S().worker->Post([valid, continuation = std::move(continuation)] {
        MessagingTaskResult result;
        if (!valid) {
            result.isFaulted = true;
            result.errorCode = FirebaseMessaging::ErrorInvalidArgument;
            result.message = "Invalid topic name";
        }
        if (continuation) {
            continuation(result);
        }
    });
}

}  // namespace

Event<const std::string&>& FirebaseMessaging::TokenReceived() {
    static Event<const std::string&> event;
    return event;
}

Event<const std::string&>& FirebaseMessaging::MessageReceived() {
    static Event<const std::string&> event;
    return event;
}

void FirebaseMessaging::Start() {
    {
        std::lock_guard lock(S().mutex);
        if (S().started) {
            return;
        }
        S().started = true;
    }
    ServiceLog::Write(kService, "start");
    S().worker->Post([] {
        const std::string token = NewToken();
        ServiceLog::Write(kService, "tokenReceived", {{"token", ServiceLog::Masked(token)}});
        TokenReceived().Invoke(token);
    });
}

void FirebaseMessaging::SubscribeAsync(const std::string& topic,
                                       std::function<void(const MessagingTaskResult&)> continuation) {
    Topic("subscribe", topic, std::move(continuation));
}

void FirebaseMessaging::UnsubscribeAsync(const std::string& topic,
                                         std::function<void(const MessagingTaskResult&)> continuation) {
    Topic("unsubscribe", topic, std::move(continuation));
}

void FirebaseMessaging::DeliverMessage(const std::string& dataJson) {
    S().worker->Post([dataJson] {
        ServiceLog::Write(kService, "messageReceived");
        MessageReceived().Invoke(dataJson);
    });
}

void FirebaseMessaging::WaitForWork() {
    S().worker->Drain();
}

void FirebaseMessaging::ResetForTests() {
    S().worker->Drain();
    TokenReceived().Clear();
    MessageReceived().Clear();
    std::lock_guard lock(S().mutex);
    S().started = false;
}

}  // namespace Platform
