#include "platform/engine/realtime_loop.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "platform/engine/application.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"

namespace Platform {
namespace {

std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnQuitSignal(int signal) {
    g_signal.store(signal);
}

class SignalScope {
  public:
    explicit SignalScope(bool enabled) : enabled_(enabled) {
        if (!enabled_) {
            return;
        }
        g_signal.store(0);
        struct sigaction action {};
        action.sa_handler = OnQuitSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~SignalScope() {
        if (enabled_) {
            sigaction(SIGINT, &oldInt_, nullptr);
            sigaction(SIGTERM, &oldTerm_, nullptr);
        }
    }
    SignalScope(const SignalScope&) = delete;
    SignalScope& operator=(const SignalScope&) = delete;

  private:
    bool enabled_;
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

}  // namespace

int EffectiveFrameRate(int targetFrameRate) {
    return targetFrameRate > 0 ? targetFrameRate : 30;
}

int64_t RunRealtimeLoop(Engine& engine, const RealtimeLoopOptions& options) {
    using Clock = std::chrono::steady_clock;
    const SignalScope signals(options.handleSignals);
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
        // Fixed schedule, so frame times do not drift; after a stall the schedule restarts from now.
        const auto interval = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / EffectiveFrameRate(Application::TargetFrameRate())));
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
