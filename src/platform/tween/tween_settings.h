// The chained settings of tween handles: each sets one thing on the tween and returns the handle as its own
// type (a Tweener stays a Tweener, a Sequence a Sequence), so settings chain after creation:
//   Tweens::To(get, set, 1.0f, 0.5f).SetEase(Ease::OutBack).SetLoops(2, LoopType::Yoyo).OnComplete(done);
// A setting on a dead tween does nothing. The manager writes which settings a started tween refuses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/tween/tween_manager.h"
#include "platform/tween/tween_params.h"

namespace Platform::Motion {

template <class Self, class Base>
class TweenSettings : public Base {
  public:
    using Base::Base;

    Self& SetEase(Ease ease) {
        return Do([&](TweenManager& m) { m.Settings().SetEase(Own(), ease); });
    }
    // Back: how far it overshoots; Flash: the number of flashes.
    Self& SetEase(Ease ease, float overshoot) {
        return Do([&](TweenManager& m) { m.Settings().SetEase(Own(), ease, overshoot); });
    }
    // Elastic: amplitude and period; Flash: the number of flashes and their damping (-1..1).
    Self& SetEase(Ease ease, float amplitude, float period) {
        return Do([&](TweenManager& m) { m.Settings().SetEase(Own(), ease, amplitude, period); });
    }
    Self& SetEase(std::shared_ptr<const AnimationCurve> curve) {
        return Do([&](TweenManager& m) { m.Settings().SetEase(Own(), std::move(curve)); });
    }
    Self& SetEase(EaseFunction ease) {
        return Do([&](TweenManager& m) { m.Settings().SetEase(Own(), std::move(ease)); });
    }
    // -1: endless.
    Self& SetLoops(int loops) {
        return Do([&](TweenManager& m) { m.Settings().SetLoops(Own(), loops); });
    }
    Self& SetLoops(int loops, LoopType loopType) {
        return Do([&](TweenManager& m) { m.Settings().SetLoops(Own(), loops, loopType); });
    }
    // Seconds before the first loop.
    Self& SetDelay(float delay) {
        return Do([&](TweenManager& m) { m.Settings().SetDelay(Own(), delay); });
    }
    Self& SetId(TweenKey id) {
        return Do([&](TweenManager& m) { m.Settings().SetId(Own(), id); });
    }
    Self& SetId(std::string_view id) { return SetId(TweenKey::Text(id)); }
    Self& SetId(int64_t id) { return SetId(TweenKey::Integer(id)); }
    // An engine object as target links the tween to its lifetime: destroying it kills the tween.
    Self& SetTarget(TweenKey target) {
        return Do([&](TweenManager& m) { m.Settings().SetTarget(Own(), target); });
    }
    Self& SetTarget(const Object* target) { return SetTarget(TweenKey::Of(target)); }
    Self& SetAutoKill(bool autoKill = true) {
        return Do([&](TweenManager& m) { m.Settings().SetAutoKill(Own(), autoKill); });
    }
    Self& SetRecyclable(bool recyclable = true) {
        return Do([&](TweenManager& m) { m.Settings().SetRecyclable(Own(), recyclable); });
    }
    // The end value is an offset from the start.
    Self& SetRelative(bool relative = true) {
        return Do([&](TweenManager& m) { m.Settings().SetRelative(Own(), relative); });
    }
    // The duration is a speed: units (degrees, characters) per second.
    Self& SetSpeedBased(bool speedBased = true) {
        return Do([&](TweenManager& m) { m.Settings().SetSpeedBased(Own(), speedBased); });
    }
    Self& SetUpdate(bool independent) {
        return Do([&](TweenManager& m) {
            m.Settings().SetUpdate(Own(), m.Queries().UpdateTypeOf(Own()), independent);
        });
    }
    Self& SetUpdate(UpdateType type, bool independent = false) {
        return Do([&](TweenManager& m) { m.Settings().SetUpdate(Own(), type, independent); });
    }
    Self& SetAs(const TweenHandle& other) {
        return Do([&](TweenManager& m) { m.Settings().SetAs(Own(), other.Id()); });
    }
    Self& SetAs(const TweenParams& params) {
        return Do([&](TweenManager&) { params.ApplyTo(Own()); });
    }

    Self& OnStart(std::function<void()> f) { return On(TweenEvent::Start, std::move(f)); }
    Self& OnPlay(std::function<void()> f) { return On(TweenEvent::Play, std::move(f)); }
    Self& OnPause(std::function<void()> f) { return On(TweenEvent::Pause, std::move(f)); }
    Self& OnRewind(std::function<void()> f) { return On(TweenEvent::Rewind, std::move(f)); }
    Self& OnUpdate(std::function<void()> f) { return On(TweenEvent::Update, std::move(f)); }
    Self& OnStepComplete(std::function<void()> f) { return On(TweenEvent::StepComplete, std::move(f)); }
    Self& OnComplete(std::function<void()> f) { return On(TweenEvent::Complete, std::move(f)); }
    Self& OnKill(std::function<void()> f) { return On(TweenEvent::Kill, std::move(f)); }
    // Path tweens: the index of each waypoint reached (0 is the start).
    Self& OnWaypointChange(std::function<void(int)> f) {
        return Do([&](TweenManager& m) { m.Settings().SetWaypointCallback(Own(), std::move(f)); });
    }

  private:
    TweenId Own() const { return this->id_; }
    template <typename F>
    Self& Do(F&& f) {
        f(TweenManager::Instance());
        return static_cast<Self&>(*this);
    }
    Self& On(TweenEvent event, std::function<void()> f) {
        return Do([&](TweenManager& m) { m.Settings().SetCallback(Own(), event, std::move(f)); });
    }
};

}  // namespace Platform::Motion
