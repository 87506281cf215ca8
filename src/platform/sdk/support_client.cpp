/*
 * Stands in for the support service by logging each request and using two local files as the
 * agents' side. Public calls come in on the caller's thread and post the slower work to a worker,
 * which reports the start-up result, counts unread lines and moves read ones. Both sides share one
 * State, whose mutex guards the callbacks and the polling fields. Callbacks are copied under the
 * lock and called after it is released, so they may call back into the client without deadlock.
 */
#include "platform/sdk/support_client.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <utility>

#include "platform/device/deploy_settings.h"
#include "platform/engine/application.h"
#include "platform/engine/debug.h"
#include "platform/sdk/sdk_worker.h"
#include "platform/sdk/service_log.h"

namespace Platform {
namespace {

constexpr const char* kService = "AIHelp";
constexpr double kDefaultPollSeconds = 10;
constexpr const char* kConversationEntrance = "E002";

// The mutex covers the callbacks and polling fields. The worker is created with the state and not
// replaced here, so it is used without the lock.
struct State {
    std::mutex mutex;
    std::function<void(bool, const std::string&)> onInitialized;
    std::function<void(int)> onUnread;
    bool polling = false;
    // Empty until the first poll is queued, which makes that poll due at once.
    std::optional<double> lastPoll;
    // Empty until a count has been handled, so even a first count of 0 differs from it and is
    // reported.
    std::optional<int> lastDelivered;
    std::unique_ptr<SdkWorker> worker = std::make_unique<SdkWorker>(kService);
};

State& S() {
    static State state;
    return state;
}

std::filesystem::path DataFile(const char* name) {
    return std::filesystem::path(Application::PersistentDataPath()) / name;
}

// Checks length and characters only. A full URL is refused because of its ":" and "/".
bool IsHostName(const std::string& domain) {
    return !domain.empty() && domain.size() <= 253 && std::all_of(domain.begin(), domain.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
    });
}

std::vector<std::string> InboxLines() {
    std::vector<std::string> lines;
    if (Application::PersistentDataPath().empty()) {
        return lines;
    }
    // A file that does not exist simply yields no lines, which counts as nothing unread.
    std::ifstream in(DataFile(SupportClient::InboxFileName), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines are skipped, including the lone "\r" an empty line leaves in a file with
        // Windows line ends. Lines are not parsed as JSON, so any other text counts as a message.
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The player opened the conversation: what support wrote is read now.
void MarkRead() {
    // No count is sent from here: after a delivered 3, the next poll finds an empty inbox and
    // reports 0.
    const auto lines = InboxLines();
    if (lines.empty()) {
        return;
    }
    {
        // The copy comes before the removal: when the read file cannot be opened, the inbox stays
        // and its messages remain unread.
        std::ofstream out(DataFile(SupportClient::ReadFileName), std::ios::binary | std::ios::app);
        for (const std::string& line : lines) {
            out << line << "\n";
        }
        if (!out) {
            Debug::LogWarning("AIHelp: cannot move read messages; they stay unread");
            return;
        }
    }
    std::error_code ec;
    std::filesystem::remove(DataFile(SupportClient::InboxFileName), ec);
}

double PollInterval() {
    const auto text = DeploySettings::Get("aihelp_poll_seconds");
    if (!text) {
        return kDefaultPollSeconds;
    }
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    // The whole text must be a positive number: "2.5" gives 2.5, while "5s", "0" and "-3" fall
    // back to 10. The first test catches an empty text, where strtod reads nothing and end already
    // points at the closing zero.
    return end != text->c_str() && *end == '\0' && value > 0 ? value : kDefaultPollSeconds;
}

// Runs on the worker. Successive counts of 0, 0, 2, 2, 0 produce the reports 0, 2, 0.
void Poll() {
    const int count = static_cast<int>(InboxLines().size());
    std::function<void(int)> callback;
    {
        std::lock_guard lock(S().mutex);
        if (S().lastDelivered == count) {
            return;
        }
        // Recorded under the same lock that picks the callback, and even when no callback is set.
        S().lastDelivered = count;
        callback = S().onUnread;
    }
    ServiceLog::Write(kService, "unreadMessageCount", {{"count", count}});
    if (callback) {
        callback(count);
    }
}

}  // namespace

void SupportClient::Initialize(const std::string& appKey, const std::string& domain, const std::string& appId,
                               const std::string& language) {
    ServiceLog::Write(
        kService, "init",
        {{"appKeySet", !appKey.empty()}, {"domain", domain}, {"appId", appId}, {"language", language}});
    // Decided on the calling thread so that only the flag travels to the worker, not the app key.
    // The language plays no part in the result.
    const bool ok = !appKey.empty() && !appId.empty() && IsHostName(domain);
    S().worker->Post([ok] {
        std::function<void(bool, const std::string&)> callback;
        {
            std::lock_guard lock(S().mutex);
            // Looked up when the task runs, not when it is posted. Set the callback before
            // Initialize, since one set after the task has run misses the result.
            callback = S().onInitialized;
        }
        const std::string message = ok ? "" : "the app key, domain and app id must be set";
        ServiceLog::Write(kService, "initialized", {{"ok", ok}, {"message", message}});
        if (callback) {
            callback(ok, message);
        }
    });
}

void SupportClient::SetOnInitializedCallback(std::function<void(bool, const std::string&)> callback) {
    std::lock_guard lock(S().mutex);
    S().onInitialized = std::move(callback);
}

// Nothing is kept in State; the log line is the whole effect.
void SupportClient::UpdateUserInfo(const SupportUserConfig& user) {
    ServiceLog::Write(kService, "updateUserInfo",
                      {{"userId", ServiceLog::Masked(user.userId)},
                       {"userName", ServiceLog::Masked(user.userName)},
                       {"customData", user.customData},
                       {"userTags", user.userTags}});
}

void SupportClient::Show(const std::string& entranceId, const std::string& welcomeMessage) {
    ServiceLog::Write(kService, "show", {{"entranceId", entranceId}, {"welcomeMessage", welcomeMessage}});
    // Other entrances are only logged and leave the unread messages as they are.
    if (entranceId == kConversationEntrance) {
        S().worker->Post([] { MarkRead(); });
    }
}

// Calling this again swaps the callback but keeps the last poll time and count, so the new
// callback first hears of a count that differs from the last one.
void SupportClient::StartUnreadMessageCountPolling(std::function<void(int)> callback) {
    ServiceLog::Write(kService, "startUnreadMessageCountPolling");
    std::lock_guard lock(S().mutex);
    S().onUnread = std::move(callback);
    S().polling = true;
}

void SupportClient::PollIfDue(double realtimeSeconds) {
    {
        std::lock_guard lock(S().mutex);
        // With the default interval and a poll queued at 3.0, a call at 12.9 returns here and one
        // at 13.0 queues the next.
        if (!S().polling || (S().lastPoll && realtimeSeconds - *S().lastPoll < PollInterval())) {
            return;
        }
        // Marks when the poll was queued, not when it finished, so later frames do not queue it
        // again.
        S().lastPoll = realtimeSeconds;
    }
    S().worker->Post([] { Poll(); });
}

void SupportClient::WaitForWork() {
    S().worker->Drain();
}

void SupportClient::ResetForTests() {
    // Drained before locking, because queued tasks take the same mutex and waiting for them while
    // holding it would deadlock. It also keeps an old poll from setting lastDelivered after the
    // reset. The inbox and read files are left alone.
    S().worker->Drain();
    std::lock_guard lock(S().mutex);
    S().onInitialized = nullptr;
    S().onUnread = nullptr;
    S().polling = false;
    S().lastPoll.reset();
    S().lastDelivered.reset();
}

}  // namespace Platform
