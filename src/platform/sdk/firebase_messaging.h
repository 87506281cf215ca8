// Headless client of the cloud-messaging service (the "Firebase Cloud Messaging" contract): a
// registration token issued at start, the token-received and message-received events, topic
// subscriptions. The token is made fresh in every run (as after a token refresh) and is never logged;
// topic names follow the service's rule (1 to 900 of letters, digits and "-_.~%"), and a bad one faults
// the task with the service's invalid-argument error.
//
// Threading: call from the main thread. Events and task continuations run on the client's worker thread.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/event.h"

namespace Platform {

struct MessagingTaskResult {
    bool isCanceled = false;
    bool isFaulted = false;
    // The service's error code of a faulted task (3 invalid argument) and its message.
    int errorCode = 0;
    std::string message;
};

class FirebaseMessaging {
  public:
    static constexpr int ErrorInvalidArgument = 3;

    // Issues this run's token (raised through TokenReceived on the worker). Later calls do nothing.
    static void Start();
    static Event<const std::string&>& TokenReceived();
    // A message from the service: its data as JSON text.
    static Event<const std::string&>& MessageReceived();

    static void SubscribeAsync(const std::string& topic,
                               std::function<void(const MessagingTaskResult&)> continuation);
    static void UnsubscribeAsync(const std::string& topic,
                                 std::function<void(const MessagingTaskResult&)> continuation);

    // A message arriving from the service (tests, local runs).
    static void DeliverMessage(const std::string& dataJson);
    static void WaitForWork();
    static void ResetForTests();
};

}  // namespace Platform
