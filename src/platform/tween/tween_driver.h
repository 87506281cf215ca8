// The tween library's hook into the frame: a hidden persistent component on "[Tweens] Driver" that
// advances normal tweens in its Update, late ones in LateUpdate and fixed ones in each FixedUpdate, all on
// the engine clock. Made when the first tween of an engine run begins; when the engine goes, the driver goes
// with it and the run's tweens are forgotten without callbacks. Main thread only.
#pragma once

#include "platform/engine/component.h"

namespace Platform {
class Engine;
}

namespace Platform::Motion {

class TweenDriver final : public MonoBehaviour {
  public:
    static constexpr const char* ObjectName = "[Tweens] Driver";

    // Creates the driver when the running engine has none.
    static void EnsureRunning();

    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    static inline TweenDriver* s_instance = nullptr;
    // The engine the driver lives in: a driver of an engine that has since been replaced counts as gone.
    static inline const Engine* s_engine = nullptr;
};

}  // namespace Platform::Motion
