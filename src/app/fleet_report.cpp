#include "app/fleet_report.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/exceptions.h"
#include "boot/my_game_manager.h"
#include "platform/engine/application.h"
#include "platform/engine/debug.h"
#include "platform/engine/time.h"

namespace Framework {
namespace {

struct ReportState {
    Platform::MessageChannel channel;
    int64_t clientIndex = -1;
    std::map<std::string, double, std::less<>> figures;
    int64_t frames = 0;
    double lastSentAt = -1;
    bool finalSent = false;
    Platform::EventHandle frameSubscription = 0;
    Platform::EventHandle logSubscription = 0;
};

std::optional<ReportState>& State() {
    static std::optional<ReportState> state;
    return state;
}

// Counted for every entry of error severity from any thread, so it lives outside the main thread's state.
std::atomic<int64_t> g_errors{0};

bool IsFigureName(std::string_view name) {
    if (name.empty() || name.size() > FleetReport::MAX_NAME_LENGTH) {
        return false;
    }
    for (const char c : name) {
        const bool word =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!word) {
            return false;
        }
    }
    return true;
}

std::optional<int> ParseDescriptor(const char* text) {
    if (text == nullptr || *text == '\0') {
        return std::nullopt;
    }
    int value = -1;
    const std::string_view view(text);
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (error != std::errc() || end != view.data() + view.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

int64_t ParseIndex(const char* text) {
    if (text == nullptr) {
        return -1;
    }
    int64_t value = -1;
    const std::string_view view(text);
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    return error == std::errc() && end == view.data() + view.size() && value >= 0 ? value : -1;
}

void OnFrame() {
    std::optional<ReportState>& state = State();
    if (!state) {
        return;
    }
    ++state->frames;
    const double now = Platform::Time::RealtimeSinceStartup();
    if (state->lastSentAt < 0 || now - state->lastSentAt >= FleetReport::INTERVAL_SECONDS) {
        FleetReport::Flush(false);
    }
}

void OnLog(const std::string& /*message*/, const std::string& /*stack*/, Platform::LogType type) {
    if (type == Platform::LogType::Error || type == Platform::LogType::Exception ||
        type == Platform::LogType::Assert) {
        g_errors.fetch_add(1, std::memory_order_relaxed);
    }
}

}  // namespace

void FleetReport::InstallFromEnvironment() {
    const char* descriptor = std::getenv(DescriptorVariable);
    if (descriptor == nullptr) {
        return;
    }
    const std::optional<int> fd = ParseDescriptor(descriptor);
    Platform::MessageChannel channel = fd ? Platform::MessageChannel::Adopt(*fd) : Platform::MessageChannel();
    if (!channel.IsOpen()) {
        Platform::Debug::LogError(std::string("FleetReport: ") + DescriptorVariable + "='" + descriptor +
                                  "' names no open descriptor; the fleet gets no report from this client");
        return;
    }
    Install(std::move(channel), ParseIndex(std::getenv(ClientVariable)));
}

void FleetReport::Install(Platform::MessageChannel channel, int64_t clientIndex) {
    Uninstall();
    g_errors.store(0);
    std::optional<ReportState>& state = State();
    state.emplace();
    state->channel = std::move(channel);
    state->clientIndex = clientIndex;
    state->frameSubscription = Core::MyGameManager::OnUpdate().Add(&OnFrame);
    state->logSubscription = Platform::Debug::LogMessageReceived().Add(&OnLog);
}

void FleetReport::Uninstall() {
    std::optional<ReportState>& state = State();
    if (!state) {
        return;
    }
    Core::MyGameManager::OnUpdate().Remove(state->frameSubscription);
    Platform::Debug::LogMessageReceived().Remove(state->logSubscription);
    state.reset();
}

bool FleetReport::Active() {
    return State().has_value();
}

int64_t FleetReport::ClientIndex() {
    return State() ? State()->clientIndex : -1;
}

void FleetReport::Set(const std::string& name, double value) {
    std::optional<ReportState>& state = State();
    if (!state) {
        return;
    }
    if (!IsFigureName(name)) {
        throw System::ArgumentException(
            "FleetReport: a figure name is 1 to 40 letters, digits or '_', not '" + name + "'");
    }
    if (!std::isfinite(value)) {
        throw System::ArgumentException("FleetReport: the figure '" + name + "' must be a finite number");
    }
    const auto found = state->figures.find(name);
    if (found != state->figures.end()) {
        found->second = value;
        return;
    }
    if (state->figures.size() >= MAX_FIGURES) {
        throw System::ArgumentException("FleetReport: a client reports at most 32 figures; '" + name +
                                        "' is one more");
    }
    state->figures.emplace(name, value);
}

void FleetReport::Add(const std::string& name, double delta) {
    std::optional<ReportState>& state = State();
    if (!state) {
        return;
    }
    const auto found = state->figures.find(name);
    Set(name, (found != state->figures.end() ? found->second : 0) + delta);
}

std::string FleetReport::Message(bool final) {
    const std::optional<ReportState>& state = State();
    nlohmann::json figures = nlohmann::json::object();
    if (state) {
        for (const auto& [name, value] : state->figures) {
            figures[name] = value;
        }
    }
    const nlohmann::json message = {{"client", state ? state->clientIndex : -1},
                                    {"frames", state ? state->frames : 0},
                                    {"errors", g_errors.load(std::memory_order_relaxed)},
                                    {"final", final},
                                    {"figures", std::move(figures)}};
    return message.dump();
}

void FleetReport::Flush(bool final) {
    std::optional<ReportState>& state = State();
    if (!state || state->finalSent) {
        return;
    }
    state->lastSentAt = Platform::Time::RealtimeSinceStartup();
    state->finalSent = final;
    const Platform::MessageChannel::SendResult result = state->channel.Send(Message(final));
    if (result != Platform::MessageChannel::SendResult::Closed) {
        // A full channel drops this message; the next one carries the same figures, newer.
        return;
    }
    state->channel.Close();
    state->finalSent = true;
    if (!final && !Platform::Application::IsQuitting()) {
        Platform::Debug::LogWarning("FleetReport: the fleet has gone away; quitting");
        Platform::Application::Quit();
    }
}

}  // namespace Framework
