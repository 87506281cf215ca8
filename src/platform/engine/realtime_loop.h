// Runs the engine's frame loop in real time at Application::TargetFrameRate (or a rate the command line
// fixed), for the executable.
// Ends through the application-quit event: after `maxFrames` frames, on SIGINT or SIGTERM, or when the
// game quits by itself.
#pragma once

#include <cstdint>
#include <functional>

namespace Platform {

class Engine;

struct RealtimeLoopOptions {
    int64_t maxFrames = -1;  // -1: no limit
    // Frames per second whatever the game sets as its target; 0: follow the target.
    int fixedFrameRate = 0;
    // Installs the quit signal handlers for the loop's duration; off when the caller holds a
    // QuitSignalScope of its own (installed before the boot, so an early signal is not lost).
    bool handleSignals = true;
    // Runs after every frame but the last, before the wait for the next one: where development tools
    // (reloads, the console) touch the game while no script is on the stack.
    std::function<void()> betweenFrames;
};

// While it lives, the first SIGINT or SIGTERM asks the frame loop to quit through the application-quit event;
// a second one ends the process at once, as the signal would (a run that does not stop can always be
// stopped). A console evaluation or prompt may take a SIGINT first (see ScriptInterrupt).
class QuitSignalScope {
  public:
    QuitSignalScope();
    ~QuitSignalScope();
    // True from the first signal on; safe from any thread. Work that may run long within one frame (a stuck
    // script) checks it, since the loop reads signals only between frames.
    static bool QuitSignalled();
    QuitSignalScope(const QuitSignalScope&) = delete;
    QuitSignalScope& operator=(const QuitSignalScope&) = delete;
};

// Returns the number of frames run.
int64_t RunRealtimeLoop(Engine& engine, const RealtimeLoopOptions& options);

// Frames per second that a target frame rate stands for (-1 and 0 mean the platform default of 30).
int EffectiveFrameRate(int targetFrameRate);

}  // namespace Platform
