// The state of one tween that frames seldom read: callbacks, id and target, custom eases, a sequence's
// timeline and the object scripts hold for it. Kept apart from TweenCore so that frames stream only the
// timing records.
#pragma once

#include <memory>

#include "platform/math/animation_curve.h"
#include "platform/tween/ease_function.h"
#include "platform/tween/sequence_timeline.h"
#include "platform/tween/tween_event.h"
#include "platform/tween/tween_key.h"

namespace Platform::Motion {

class Tween;

struct TweenExtras {
    double delay = 0;  // before the first loop
    double elapsedDelay = 0;
    int32_t parent = -1;  // the sequence slot that holds the tween
    TweenCallbacks callbacks;
    TweenKey id;
    TweenKey target;
    // Host objects used as keys are held, so their address cannot pass to another object while they are.
    std::shared_ptr<void> heldId;
    std::shared_ptr<void> heldTarget;
    EaseFunction customEase;
    std::shared_ptr<const AnimationCurve> curve;
    SequenceTimeline timeline;
    // The object scripts hold for this tween, so that every crossing hands them the same one.
    std::weak_ptr<Tween> scriptHandle;
};

}  // namespace Platform::Motion
