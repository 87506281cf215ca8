// "StartGame": brings up the resource runtime, the text styles and the Lua environment, then hands the
// app to the game logic and ends the run. Each step is a hook so that subsystems not built into this
// shell yet (resource manager, text styles, stale-bundle cleanup) plug in without touching the state.
#pragma once

#include <functional>
#include <string>

#include "update/update_state.h"

namespace Framework {

class StartGame : public UpdateState {
  public:
    static constexpr const char* StateName = "StartGame";

    struct Steps {
        // Download setup with the CDN base, then the resource manager's initialisation. Empty: skipped.
        std::function<Platform::Routine(const std::string& cdnRoot)> InitResources;
        // The text styles; by default TextStyleLoader. Empty: skipped.
        std::function<Platform::Routine()> LoadTextStyles;
        // Starts the background cleanup of stale bundles. Empty: the pending mark is kept for a later run.
        std::function<void()> StartBundleCleanup;
        // The Lua environment with the bundle loader; by default GLuaEnv with LuaScriptLoader.
        std::function<Platform::Routine()> InitLua;
        // Hands over to the game logic; by default MyGameManager::StartGame.
        std::function<void()> StartGameLogic;
    };

    static Steps DefaultSteps();
    // Replaces the hooks for every later run (missing ones fall back to the defaults above).
    static void SetSteps(Steps steps);
    static void ResetSteps();

    Platform::Routine Run() override;

  private:
    static Platform::Routine DefaultInitLua();
    static inline Steps steps_;
};

}  // namespace Framework
