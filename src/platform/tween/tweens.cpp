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
    auto get = [getter] { return getter ? getter().a : 0.0f; };
    auto set = [getter, setter](float alpha) {
        Color c = getter ? getter() : Color{};
        c.a = alpha;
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
    return M().Kill(targetOrId, complete);
}

int Tweens::Complete(TweenKey targetOrId, bool withCallbacks) {
    return M().Complete(targetOrId, withCallbacks);
}

int Tweens::Pause(TweenKey targetOrId) {
    return M().Pause(targetOrId);
}

int Tweens::Play(TweenKey targetOrId) {
    return M().Play(targetOrId);
}

int Tweens::Restart(TweenKey targetOrId, bool includeDelay) {
    return M().Restart(targetOrId, includeDelay);
}

int Tweens::Rewind(TweenKey targetOrId, bool includeDelay) {
    return M().Rewind(targetOrId, includeDelay);
}

int Tweens::PlayForward(TweenKey targetOrId) {
    return M().PlayForward(targetOrId);
}

int Tweens::PlayBackwards(TweenKey targetOrId) {
    return M().PlayBackwards(targetOrId);
}

int Tweens::TogglePause(TweenKey targetOrId) {
    return M().TogglePause(targetOrId);
}

bool Tweens::IsTweening(TweenKey targetOrId, bool alsoCheckIfPlaying) {
    return M().IsTweening(targetOrId, alsoCheckIfPlaying);
}

int Tweens::KillAll(bool complete) {
    return M().KillAll(complete);
}

int Tweens::CompleteAll(bool withCallbacks) {
    return M().CompleteAll(withCallbacks);
}

int Tweens::PauseAll() {
    return M().PauseAll();
}

int Tweens::PlayAll() {
    return M().PlayAll();
}

int Tweens::TotalActiveTweens() {
    return M().TotalActiveTweens();
}

int Tweens::TotalPlayingTweens() {
    return M().TotalPlayingTweens();
}

void Tweens::ManualUpdate(float deltaTime, float unscaledDeltaTime) {
    M().Update(UpdateType::Manual, deltaTime, unscaledDeltaTime);
}

float Tweens::TimeScale() {
    return M().GlobalTimeScale();
}

void Tweens::SetTimeScale(float scale) {
    M().SetGlobalTimeScale(scale);
}

TweenDefaults& Tweens::Defaults() {
    return M().Defaults();
}

}  // namespace Platform::Motion
