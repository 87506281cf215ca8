// Where the shell's own code begins: after the engine loaded the first scene ("Boot"), reads the app
// identity, applies the audio settings and starts the boot routine on the game host, which sets up
// logging, engine settings and the outside services and hands over to the update machine.
#pragma once

#include <functional>

#include "platform/engine/routine.h"

namespace Framework::Core {

class Boot {
  public:
    static constexpr const char* BootSceneName = "Boot";

    // Called once by the engine after the first scene has loaded; does nothing in any other scene.
    static void OnAfterSceneLoad();
    static Platform::Routine Execute();
    static void ApplyAudioSetting();
    static void ClearDebugResidualKeys();
    static void InitGame();
    static void ApplyEngineSettings();
    static void InitSdkDomains();
    static void StartUpdate();
    // What StartUpdate starts instead of the update machine (a development run from content folders);
    // empty: the update machine.
    static void SetUpdateReplacement(std::function<void()> start) { updateReplacement_ = std::move(start); }

  private:
    static inline std::function<void()> updateReplacement_;
};

}  // namespace Framework::Core
