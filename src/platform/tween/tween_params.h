// A reusable set of tween settings ("Engine.Motion.TweenParams"): fill it once, then give it to any number
// of tweens with SetAs; only what was set is applied. Held by scripts under shared ownership.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "platform/tween/ease.h"
#include "platform/tween/ease_function.h"
#include "platform/tween/tween_enums.h"
#include "platform/tween/tween_event.h"
#include "platform/tween/tween_id.h"
#include "platform/tween/tween_key.h"

namespace Platform {
class AnimationCurve;
class TypeInfo;
}  // namespace Platform

namespace Platform::Motion {

// The script methods return shared_from_this(), so an instance used through them must be owned by
// a shared_ptr.
class TweenParams : public std::enable_shared_from_this<TweenParams> {
  public:
    static const TypeInfo& StaticType();

    // Forgets every setting.
    TweenParams& Clear();
    // The second argument is one number with two roles, overshoot or amplitude, and is kept in
    // EaseSetting::overshoot either way. Left empty, it is resolved when the set is applied.
    TweenParams& SetEase(Ease ease, std::optional<float> overshootOrAmplitude = {},
                         std::optional<float> period = {});
    TweenParams& SetEase(std::shared_ptr<const AnimationCurve> curve);
    TweenParams& SetEase(EaseFunction ease);
    // Calling this again without a loop type also forgets the type given earlier.
    TweenParams& SetLoops(int loops, std::optional<LoopType> loopType = {});
    TweenParams& SetDelay(float delay);
    TweenParams& SetId(TweenKey id, std::shared_ptr<void> held = {});
    TweenParams& SetTarget(TweenKey target, std::shared_ptr<void> held = {});
    TweenParams& SetAutoKill(bool autoKill = true);
    TweenParams& SetRecyclable(bool recyclable = true);
    TweenParams& SetRelative(bool relative = true);
    TweenParams& SetSpeedBased(bool speedBased = true);
    // Leaving out `independent` records false, which replaces a true set earlier.
    TweenParams& SetUpdate(UpdateType type, bool independent = false);
    TweenParams& SetUpdate(bool independent);
    TweenParams& On(TweenEvent event, std::function<void()> callback);
    TweenParams& OnWaypointChange(std::function<void(int)> callback);

    void ApplyTo(TweenId id) const;

  private:
    // Holds one of three sources: a function, a curve, or a standard ease with its optional
    // numbers. ApplyTo tests them in that order.
    struct EaseSetting {
        Ease ease = Ease::Unset;
        std::optional<float> overshoot;
        std::optional<float> period;
        std::shared_ptr<const AnimationCurve> curve;
        EaseFunction function;
    };
    // The key together with a shared pointer that keeps whatever `held` owns alive for as long as
    // this set does.
    struct Key {
        TweenKey key;
        std::shared_ptr<void> held;
    };

    std::optional<EaseSetting> ease_;
    std::optional<int> loops_;
    std::optional<LoopType> loopType_;
    std::optional<float> delay_;
    std::optional<Key> id_;
    std::optional<Key> target_;
    std::optional<bool> autoKill_;
    std::optional<bool> recyclable_;
    std::optional<bool> relative_;
    std::optional<bool> speedBased_;
    std::optional<UpdateType> updateType_;
    std::optional<bool> independent_;
    // Indexed by the value of TweenEvent, so each event passed to On must have a value below 8; a
    // new event beyond that needs a larger array.
    std::array<std::function<void()>, 8> callbacks_;
    std::function<void(int)> waypointChange_;
};

}  // namespace Platform::Motion
