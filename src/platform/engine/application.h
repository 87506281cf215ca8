// Process-wide application facts and events: paths, engine settings, pause, quit and low memory.
// Main thread only, except the paths, which are fixed before the first frame.
#pragma once

#include <string>

#include "platform/engine/event.h"

namespace Platform {

// Background loading priority levels, with the engine's numeric values.
enum class ThreadPriority : int { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

// Screen sleep time-out meaning "never dim or sleep".
inline constexpr int SleepTimeoutNeverSleep = -1;
inline constexpr int SleepTimeoutSystemSetting = -2;

class Application {
  public:
    // The persistent data directory (stored settings, downloads) and the app package directory, both with
    // forward slashes and no trailing slash.
    static const std::string& PersistentDataPath();
    static const std::string& DataPath();
    static void SetPaths(std::string persistentDataPath, std::string dataPath);

    // Headless builds never run inside the development editor.
    static bool IsEditor() { return false; }

    // Frames per second the frame loop aims at; -1 means the platform default (30, as on a phone).
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static ThreadPriority BackgroundLoadingPriority();
    static void SetBackgroundLoadingPriority(ThreadPriority priority);

    // Asks the application to quit: behaviours get OnApplicationQuit, Quitting is raised and the frame loop
    // ends after the current frame. Further calls are ignored.
    static void Quit();
    static bool IsQuitting();

    static Event<>& Quitting();
    // Raised with true when the app goes to the background, false when it comes back.
    static Event<bool>& FocusPaused();
    static Event<>& LowMemory();

    // Clears the per-run state (tests create one engine after another).
    static void ResetForNewRun();
};

class Screen {
  public:
    static int SleepTimeout();
    static void SetSleepTimeout(int timeout);
};

}  // namespace Platform
