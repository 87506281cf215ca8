// The library-wide defaults that new tweens take (Tweens::Defaults()).
#pragma once

#include "platform/tween/ease.h"
#include "platform/tween/tween_enums.h"

namespace Platform::Motion {

struct TweenDefaults {
    Ease ease = Ease::OutQuad;
    float overshoot = 1.70158f;
    float period = 0;
    bool autoKill = true;
    bool recyclable = false;
    LoopType loopType = LoopType::Restart;
    UpdateType updateType = UpdateType::Normal;
    bool independent = false;
};

}  // namespace Platform::Motion
