// The tween library's entry point ("Engine.Motion.Tweens"): starting tweens of values through getter and
// setter pairs and sequences, acting on tweens by id or target (a key matches either) or on all of them,
// the library's own time scale, and the defaults new tweens take. Main thread only.
//   float x = 0;
//   Tweens::To<float>([&] { return x; }, [&](float v) { x = v; }, 10, 1.5f).SetEase(Ease::InOutSine);
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/tween/sequence.h"
#include "platform/tween/tweener.h"

namespace Platform::Motion {

// The value types a tweener animates through a getter and a setter (texts and paths have their own calls).
template <typename T>
concept TweenValue = std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, int32_t> ||
    std::is_same_v<T, int64_t> || std::is_same_v<T, uint32_t> || std::is_same_v<T, uint64_t> ||
    std::is_same_v<T, Color> || std::is_same_v<T, Quaternion> || std::is_same_v<T, Rect> ||
    std::is_same_v<T, RectOffset> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
    std::is_same_v<T, Vector4>;

class Tweens {
  public:
    Tweens() = delete;

    static const TypeInfo& StaticType();

    // The type of the end value picks the tween's value type (`To<float>` to name it).
    template <TweenValue T>
    static Tweener To(std::type_identity_t<std::function<T()>> getter,
                      std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration) {
        return Tweener(TweenManager::Instance().To<T>(std::move(getter), std::move(setter),
                                                      std::move(endValue), duration));
    }
    // A text: at progress p the first p of the end text's characters replace the start text's.
    static Tweener To(std::function<std::string()> getter, std::function<void(const std::string&)> setter,
                      std::string endValue, float duration);
    // The alpha of a colour, the other channels as they are at each step.
    static Tweener ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                           float duration);
    static Tweener ToPath(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                          std::vector<Vector3> waypoints, float duration);
    static Sequence NewSequence();

    static int Kill(TweenKey targetOrId, bool complete = false);
    static int Complete(TweenKey targetOrId, bool withCallbacks = true);
    static int Pause(TweenKey targetOrId);
    static int Play(TweenKey targetOrId);
    static int Restart(TweenKey targetOrId, bool includeDelay = true);
    static int Rewind(TweenKey targetOrId, bool includeDelay = true);
    static int PlayForward(TweenKey targetOrId);
    static int PlayBackwards(TweenKey targetOrId);
    static int TogglePause(TweenKey targetOrId);
    static bool IsTweening(TweenKey targetOrId, bool alsoCheckIfPlaying = false);
    static int KillAll(bool complete = false);
    static int CompleteAll(bool withCallbacks = true);
    static int PauseAll();
    static int PlayAll();
    static int TotalActiveTweens();
    static int TotalPlayingTweens();

    // Advances the tweens of UpdateType::Manual.
    static void ManualUpdate(float deltaTime, float unscaledDeltaTime);

    static float TimeScale();
    static void SetTimeScale(float scale);
    static TweenDefaults& Defaults();
};

}  // namespace Platform::Motion
