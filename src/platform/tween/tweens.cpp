/*
 * Forwards the library's static calls to the single TweenManager and keeps no state of its own.
 * Calls that start something wrap what the manager returns in a Tweener or Sequence, and calls on
 * existing tweens go to its Control(). ToAlpha alone adds logic, by turning a colour's getter and
 * setter into those of a float tween.
 */
#include "platform/tween/tweens.h"

namespace Platform::Motion {
namespace {

TweenManager& M() {
    return TweenManager::Instance();
}

}  // namespace

Tweener Tweens::To(std::function<std::string()> getter, std::function<void(const std::string&)> setter,
                   std::string endValue, float duration) {
    return Tweener(M().ToText(std::move(getter), std::move(setter), std::move(endValue), duration));
}

Tweener Tweens::ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                        float duration) {
    // Calling an empty std::function throws, so a missing getter reads as alpha 0 instead. The
    // getter is copied here because the setter below needs it too.
    auto get = [getter] { return getter ? getter().a : 0.0f; };
    auto set = [getter, setter](float alpha) {
        // The whole colour is read again for each write: at alpha 0.25, (1, 0.5, 0, 1) becomes (1,
        // 0.5, 0, 0.25), and a change made to red in the meantime is kept. Without a getter, the
        // other channels are those of a default Color.
        Color c = getter ? getter() : Color{};
        c.a = alpha;
        // With no setter the step is dropped, where calling it would throw.
        if (setter) {
            setter(c);
        }
    };
    return Tweener(M().To<float>(std::move(get), std::move(set), endAlpha, duration));
}

Tweener Tweens::ToPath(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                       std::vector<Vector3> waypoints, float duration) {
    return Tweener(M().ToPath(std::move(getter), std::move(setter), std::move(waypoints), duration));
}

Sequence Tweens::NewSequence() {
    return Sequence(M().NewSequence());
}

int Tweens::Kill(TweenKey targetOrId, bool complete) {
    return M().Control().Kill(targetOrId, complete);
}

int Tweens::Complete(TweenKey targetOrId, bool withCallbacks) {
    return M().Control().Complete(targetOrId, withCallbacks);
}

int Tweens::Pause(TweenKey targetOrId) {
    return M().Control().Pause(targetOrId);
}

int Tweens::Play(TweenKey targetOrId) {
    return M().Control().Play(targetOrId);
}

int Tweens::Restart(TweenKey targetOrId, bool includeDelay) {
    return M().Control().Restart(targetOrId, includeDelay);
}

int Tweens::Rewind(TweenKey targetOrId, bool includeDelay) {
    return M().Control().Rewind(targetOrId, includeDelay);
}

int Tweens::PlayForward(TweenKey targetOrId) {
    return M().Control().PlayForward(targetOrId);
}

int Tweens::PlayBackwards(TweenKey targetOrId) {
    return M().Control().PlayBackwards(targetOrId);
}

int Tweens::TogglePause(TweenKey targetOrId) {
    return M().Control().TogglePause(targetOrId);
}

bool Tweens::IsTweening(TweenKey targetOrId, bool alsoCheckIfPlaying) {
    return M().Control().IsTweening(targetOrId, alsoCheckIfPlaying);
}

int Tweens::KillAll(bool complete) {
    return M().Control().KillAll(complete);
}

int Tweens::CompleteAll(bool withCallbacks) {
    return M().Control().CompleteAll(withCallbacks);
}

int Tweens::PauseAll() {
    return M().Control().PauseAll();
}

int Tweens::PlayAll() {
    return M().Control().PlayAll();
}

int Tweens::TotalActiveTweens() {
    return M().Control().TotalActiveTweens();
}

int Tweens::TotalPlayingTweens() {
    return M().Control().TotalPlayingTweens();
}

// Both times are passed on as given; the test that they are finite and at least 0 is made in the
// script entry, CheckedManualUpdate.
void Tweens::ManualUpdate(float deltaTime, float unscaledDeltaTime) {
    M().Update(UpdateType::Manual, deltaTime, unscaledDeltaTime);
}

float Tweens::TimeScale() {
    return M().GlobalTimeScale();
}

void Tweens::SetTimeScale(float scale) {
    M().SetGlobalTimeScale(scale);
}

// This is a reference to the manager's own defaults, so assigning to a field through it changes
// them directly, as the script properties do.
TweenDefaults& Tweens::Defaults() {
    return M().Defaults();
}

}  // namespace Platform::Motion
