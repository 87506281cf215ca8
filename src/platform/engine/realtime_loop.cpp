#include "platform/engine/realtime_loop.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

#include "platform/engine/application.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/script_interrupt.h"

namespace Platform {
namespace {

std::atomic<int> g_signal{0};
std::atomic<bool> g_signalled{false};
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

// Only async-signal-safe calls: the second signal is delivered again with its default action, which ends the
// process with that signal's status.
extern "C" void OnQuitSignal(int signal) {
    if (signal == SIGINT && ScriptInterrupt::TakeSignal()) {
        return;
    }
    if (g_signalled.exchange(true)) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    g_signal.store(signal);
}

// One saved pair for the whole process, so only one QuitSignalScope may be alive at a time.
struct sigaction g_oldInt {};
struct sigaction g_oldTerm {};

}  // namespace

QuitSignalScope::QuitSignalScope() {
    g_signal.store(0);
    g_signalled.store(false);
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &g_oldInt);
    sigaction(SIGTERM, &action, &g_oldTerm);
}

QuitSignalScope::~QuitSignalScope() {
    sigaction(SIGINT, &g_oldInt, nullptr);
    sigaction(SIGTERM, &g_oldTerm, nullptr);
    // A signal belongs to the scope that caught it: work after the scope (the next test, say) must not
    // read as asked to quit.
    g_signal.store(0);
    g_signalled.store(false);
}

bool QuitSignalScope::QuitSignalled() {
    return g_signalled.load();
}

int EffectiveFrameRate(int targetFrameRate) {
    return targetFrameRate > 0 ? targetFrameRate : 30;
}

int64_t RunRealtimeLoop(Engine& engine, const RealtimeLoopOptions& options) {
    using Clock = std::chrono::steady_clock;
    std::optional<QuitSignalScope> signals;
    if (options.handleSignals) {
        signals.emplace();
    }
    int64_t frames = 0;
    Clock::time_point deadline = Clock::now();
    while (!engine.QuitRequested()) {
        engine.Frame();
        ++frames;
        if (const int signal = g_signal.exchange(0); signal != 0) {
            Debug::Log(signal == SIGINT ? "Quit on SIGINT" : "Quit on SIGTERM");
            Application::Quit();
        } else if (options.maxFrames >= 0 && frames >= options.maxFrames) {
            Application::Quit();
        }
        if (engine.QuitRequested()) {
            break;
        }
        if (options.betweenFrames) {
            options.betweenFrames();
        }
        // Fixed schedule, so frame times do not drift; after a stall the schedule restarts from now.
        const int rate = options.fixedFrameRate > 0 ? options.fixedFrameRate
                                                    : EffectiveFrameRate(Application::TargetFrameRate());
        const auto interval =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
        deadline += interval;
        const auto now = Clock::now();
        if (deadline < now - interval) {
            deadline = now;
        }
        std::this_thread::sleep_until(deadline);
    }
    return frames;
}

}  // namespace Platform
