// Fades the skeleton graphics below an object in each time it is shown ("Zub.UI.RigFadeIn"): each starts
// at alpha `srcAlpha`, keeping its red, green and blue, and fades to `targetAlpha` over `duration` seconds
// with `ease`. The graphics are those below it when it wakes. Main thread only.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/skeleton/rig_graphic.h"
#include "platform/tween/ease.h"

namespace Zub::UI {

class RigFadeIn : public Platform::MonoBehaviour {
  public:
    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    void Awake() override;
    void OnEnable() override;

    std::vector<Platform::Ref<Platform::Rigs::RigGraphic>> graphics;
    float srcAlpha = 0;
    float targetAlpha = 1;
    float duration = 0.2f;
    Platform::Motion::Ease ease = Platform::Motion::Ease::Linear;
};

}  // namespace Zub::UI
