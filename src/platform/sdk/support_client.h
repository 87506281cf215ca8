// Headless client of the customer-support library (the "AIHelp" contract): start-up with the app key,
// domain and app id, the player's identity for the agents, the FAQ and conversation screens, and polling
// of the count of unread agent messages.
//
// The agents' side is the file "support_inbox.jsonl" in the data directory: each non-empty line is one
// message from support that the player has not read. Opening the conversation reads them (they move to
// "support_read.jsonl"). A poll counts the unread lines; its result is delivered when it differs from the
// last one delivered (the first always is). Polls run when PollIfDue finds the interval (the setting
// "aihelp_poll_seconds", default 10) has passed on the engine clock.
//
// The service log shows the custom data and tags as given and masks the user's id and name.
//
// Threading: call from the main thread. The start-up result and the counts are delivered on the client's
// worker thread, each exactly once.
#pragma once

#include <functional>
#include <string>

namespace Platform {

struct SupportUserConfig {
    std::string userId;
    std::string userName;
    // A JSON object text of key-value pairs for the agents.
    std::string customData;
    std::string userTags;
};

class SupportClient {
  public:
    static constexpr const char* InboxFileName = "support_inbox.jsonl";
    static constexpr const char* ReadFileName = "support_read.jsonl";

    // The app key is a secret: kept in memory, never logged. Starts fail when a value is missing or the
    // domain is not a host name.
    static void Initialize(const std::string& appKey, const std::string& domain, const std::string& appId,
                           const std::string& language);
    static void SetOnInitializedCallback(std::function<void(bool ok, const std::string& message)> callback);
    static void UpdateUserInfo(const SupportUserConfig& user);
    static void Show(const std::string& entranceId, const std::string& welcomeMessage);
    static void StartUnreadMessageCountPolling(std::function<void(int count)> callback);
    // Main thread, every frame: queues a poll when polling runs and the interval has passed.
    static void PollIfDue(double realtimeSeconds);

    static void WaitForWork();
    static void ResetForTests();
};

}  // namespace Platform
