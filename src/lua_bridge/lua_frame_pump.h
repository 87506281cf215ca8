// The script bridge's per-frame maintenance, on its own persistent scene object "[ZLua] FramePump": after
// all frame updates it releases the script references that handles queued, and at the end of the frame it
// carries out a pending rebuild of the script domain. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace Platform {
class Engine;
}

namespace ZLua {

class LuaFramePump final : public Platform::MonoBehaviour {
  public:
    static constexpr const char* ObjectName = "[ZLua] FramePump";

    // Creates the pump when the running engine has none.
    static void EnsureRegistered();
    // Destroys the pump's scene object, when there is one.
    static void Unregister();
    static LuaFramePump* Instance();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    Platform::Routine EndOfFrameLoop();

    static inline LuaFramePump* _instance = nullptr;
    // The engine the pump lives in: a pump of an engine that has since been replaced counts as gone.
    static inline const Platform::Engine* s_engine = nullptr;

    Platform::RoutineHandle _endOfFrameRoutine;
    Platform::EndOfFrame endOfFrame_;
};

}  // namespace ZLua
