/*
 * Keeps the process-wide settings in one struct and each event in a function-local static, and
 * lets the Application and Screen functions read and write them. Quit sets its flag first, then
 * tells the engine's behaviours, then raises the event for outside subscribers.
 */
#include "platform/engine/application.h"

#include <utility>

#include "platform/engine/engine.h"

namespace Platform {
namespace {

struct ApplicationState {
    std::string persistentDataPath;
    std::string dataPath;
    int targetFrameRate = -1;
    ThreadPriority loadingPriority = ThreadPriority::BelowNormal;
    int sleepTimeout = SleepTimeoutSystemSetting;
    bool quitting = false;
};

// Built on first use, so it does not depend on the order in which other static objects are
// initialised.
ApplicationState& State() {
    static ApplicationState state;
    return state;
}

}  // namespace

const std::string& Application::PersistentDataPath() {
    return State().persistentDataPath;
}
const std::string& Application::DataPath() {
    return State().dataPath;
}

void Application::SetPaths(std::string persistentDataPath, std::string dataPath) {
    State().persistentDataPath = std::move(persistentDataPath);
    State().dataPath = std::move(dataPath);
}

int Application::TargetFrameRate() {
    return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps;
}
ThreadPriority Application::BackgroundLoadingPriority() {
    return State().loadingPriority;
}
void Application::SetBackgroundLoadingPriority(ThreadPriority priority) {
    State().loadingPriority = priority;
}

void Application::Quit() {
    if (State().quitting) {
        return;
    }
    // Set before any callback runs, so a Quit called from OnApplicationQuit or from a Quitting
    // handler returns at the check above instead of recursing.
    State().quitting = true;
    if (Engine* engine = Engine::CurrentOrNull()) {
        engine->NotifyQuit();
    }
    Quitting().Invoke();
}

bool Application::IsQuitting() {
    return State().quitting;
}

Event<>& Application::Quitting() {
    static Event<> event;
    return event;
}

Event<bool>& Application::FocusPaused() {
    static Event<bool> event;
    return event;
}

Event<>& Application::LowMemory() {
    static Event<> event;
    return event;
}

// Assigning a fresh struct also empties the paths, so SetPaths has to come after this call, as it
// does in the Engine constructor.
void Application::ResetForNewRun() {
    State() = ApplicationState{};
    Quitting().Clear();
    FocusPaused().Clear();
    LowMemory().Clear();
}

int Screen::SleepTimeout() {
    return State().sleepTimeout;
}
void Screen::SetSleepTimeout(int timeout) {
    State().sleepTimeout = timeout;
}

}  // namespace Platform
