/*
 * Records tween settings and replays them onto a tween. Each setter stores its value in an
 * optional or a callback slot and returns the same object, so calls chain and a later call
 * replaces an earlier one. Nothing touches a tween until ApplyTo, which looks up the one
 * TweenManager and forwards what was set to its configurator. ApplyTo is const and copies
 * callbacks and shared pointers rather than moving them, so one set can serve many tweens.
 */
#include "platform/tween/tween_params.h"

#include "platform/math/animation_curve.h"
#include "platform/tween/tween_manager.h"

namespace Platform::Motion {

// Assignment leaves the ownership record of enable_shared_from_this as it was, so a set held by a
// shared_ptr can still hand out references to itself after being cleared.
TweenParams& TweenParams::Clear() {
    *this = TweenParams();
    return *this;
}

TweenParams& TweenParams::SetEase(Ease ease, std::optional<float> overshootOrAmplitude,
                                  std::optional<float> period) {
    // Each SetEase overload replaces the whole EaseSetting, so a curve or function from an earlier
    // call cannot linger beside a newly chosen ease.
    ease_ = EaseSetting{ease, overshootOrAmplitude, period, nullptr, nullptr};
    return *this;
}

TweenParams& TweenParams::SetEase(std::shared_ptr<const AnimationCurve> curve) {
    ease_ = EaseSetting{Ease::Unset, {}, {}, std::move(curve), nullptr};
    return *this;
}

TweenParams& TweenParams::SetEase(EaseFunction ease) {
    ease_ = EaseSetting{Ease::Unset, {}, {}, nullptr, std::move(ease)};
    return *this;
}

TweenParams& TweenParams::SetLoops(int loops, std::optional<LoopType> loopType) {
    loops_ = loops;
    loopType_ = loopType;
    return *this;
}

TweenParams& TweenParams::SetDelay(float delay) {
    delay_ = delay;
    return *this;
}

TweenParams& TweenParams::SetId(TweenKey id, std::shared_ptr<void> held) {
    id_ = Key{id, std::move(held)};
    return *this;
}

TweenParams& TweenParams::SetTarget(TweenKey target, std::shared_ptr<void> held) {
    target_ = Key{target, std::move(held)};
    return *this;
}

TweenParams& TweenParams::SetAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return *this;
}

TweenParams& TweenParams::SetRecyclable(bool recyclable) {
    recyclable_ = recyclable;
    return *this;
}

TweenParams& TweenParams::SetRelative(bool relative) {
    relative_ = relative;
    return *this;
}

TweenParams& TweenParams::SetSpeedBased(bool speedBased) {
    speedBased_ = speedBased;
    return *this;
}

TweenParams& TweenParams::SetUpdate(UpdateType type, bool independent) {
    updateType_ = type;
    independent_ = independent;
    return *this;
}

TweenParams& TweenParams::SetUpdate(bool independent) {
    independent_ = independent;
    return *this;
}

TweenParams& TweenParams::On(TweenEvent event, std::function<void()> callback) {
    // Waypoint callbacks take an int and live in waypointChange_, so this event is ignored here
    // and its callback dropped.
    if (event != TweenEvent::WaypointChange) {
        callbacks_[static_cast<size_t>(event)] = std::move(callback);
    }
    return *this;
}

TweenParams& TweenParams::OnWaypointChange(std::function<void(int)> callback) {
    waypointChange_ = std::move(callback);
    return *this;
}

void TweenParams::ApplyTo(TweenId id) const {
    TweenManager& m = TweenManager::Instance();
    // An id that is no longer active is skipped silently, so scripts may apply a set to a tween
    // that has already ended.
    if (!m.Queries().IsActive(id)) {
        return;
    }
    if (ease_) {
        if (ease_->function) {
            m.Settings().SetEase(id, ease_->function);
        } else if (ease_->curve) {
            m.Settings().SetEase(id, ease_->curve);
        } else {
            // Missing numbers are filled from the manager's defaults now, not when the set was
            // filled, so a default changed in between takes effect.
            const TweenDefaults& d = m.Defaults();
            m.Settings().SetEase(id, ease_->ease, ease_->overshoot.value_or(d.overshoot),
                                 ease_->period.value_or(d.period));
        }
    }
    if (loops_) {
        if (loopType_) {
            m.Settings().SetLoops(id, *loops_, *loopType_);
        } else {
            // Without a loop type the shorter overload is called, leaving that choice to the
            // configurator.
            m.Settings().SetLoops(id, *loops_);
        }
    }
    if (delay_) {
        m.Settings().SetDelay(id, *delay_);
    }
    if (id_) {
        m.Settings().SetId(id, id_->key, id_->held);
    }
    if (target_) {
        m.Settings().SetTarget(id, target_->key, target_->held);
    }
    if (autoKill_) {
        m.Settings().SetAutoKill(id, *autoKill_);
    }
    if (recyclable_) {
        m.Settings().SetRecyclable(id, *recyclable_);
    }
    if (relative_) {
        m.Settings().SetRelative(id, *relative_);
    }
    if (speedBased_) {
        m.Settings().SetSpeedBased(id, *speedBased_);
    }
    if (updateType_ || independent_) {
        // SetUpdate(bool) records no update type, so the tween's current one is read back and
        // passed again, changing just the independence.
        m.Settings().SetUpdate(id, updateType_.value_or(m.Queries().UpdateTypeOf(id)),
                               independent_.value_or(false));
    }
    // The array index is the numeric value of the TweenEvent, as On stored it; empty slots are
    // skipped so callbacks the tween already has are kept.
    for (size_t i = 0; i < callbacks_.size(); ++i) {
        if (callbacks_[i]) {
            m.Settings().SetCallback(id, static_cast<TweenEvent>(i), callbacks_[i]);
        }
    }
    if (waypointChange_) {
        m.Settings().SetWaypointCallback(id, waypointChange_);
    }
}

}  // namespace Platform::Motion
