// The script description of the tween library's entry point ("Engine.Motion.Tweens"). Numbers tween as
// floats under "To" (a script's 10 and 10.0 are the same number); the other number types have their own
// names, so a whole number never turns a float tween into one that rounds.
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/type_builder.h"
#include "platform/tween/tween_script_objects.h"
#include "platform/tween/tweens.h"

namespace Platform::Motion {
namespace {

using TweenerRef = std::shared_ptr<Tweener>;

// Gives Tweens::To a fixed signature for one value type, so that its address can be registered;
// Tweens::To itself is an overloaded template. The new tween is handed to the script by its id, as
// a shared handle.
template <typename T>
TweenerRef ScriptTo(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
    return TweenScriptObjects::Of<Tweener>(
        Tweens::To<T>(std::move(getter), std::move(setter), std::move(endValue), duration).Id());
}

// Runs an operation on the tweens a script names by id or target. KeyOf turns the script value
// into a key, and `f` is called with that key before this returns, so callers may pass lambdas
// that capture their parameters by reference.
template <typename F>
int ByKey(const Value& targetOrId, const char* operation, F&& f) {
    TweenKey key;
    // Declared beside the key so that whatever KeyOf stores in it stays alive until f(key) has
    // returned.
    std::shared_ptr<void> held;
    // A value that gives no key yields 0, which a script cannot tell from an operation that
    // returned 0 itself.
    if (!TweenScriptObjects::KeyOf(targetOrId, operation, key, held)) {
        return 0;
    }
    return f(key);
}

// Guards the manual update against times a script may have computed badly. One bad time refuses
// the whole step: (0.02, -1) logs a warning and advances nothing, while (0, 0) is let through.
void CheckedManualUpdate(float deltaTime, float unscaledDeltaTime) {
    // The isfinite tests are needed beside the comparisons because NaN < 0 is false, so a NaN
    // would otherwise pass, as would positive infinity.
    if (!std::isfinite(deltaTime) || !std::isfinite(unscaledDeltaTime) || deltaTime < 0 ||
        unscaledDeltaTime < 0) {
        Debug::LogWarning(
            fmt::format("Tweens.ManualUpdate refused: the times must be finite numbers of at least 0, "
                        "not {} and {}",
                        deltaTime, unscaledDeltaTime));
        return;
    }
    Tweens::ManualUpdate(deltaTime, unscaledDeltaTime);
}

}  // namespace

// The description is built once, on the first call. Calls that start a tween return a handle made
// from its id, and calls that take a key go through ByKey. The rest are mostly bound by address,
// since their C++ signatures suit scripts as they are. The Defaults entries repeat the header's
// default arguments, which a function's address does not carry, so a change in one place must be
// made in the other.
const TypeInfo& Tweens::StaticType() {
    using S = std::string;
    using TextGet = std::function<S()>;
    using TextSet = std::function<void(const S&)>;
    // The entries named "To" differ in their value type. Near the end, the setter of
    // defaultEaseType stores Ease::OutQuad when given Ease::Unset, so a script cannot leave new
    // tweens without a real default ease; the other defaults are stored as given.
    static const TypeInfo type =
        TypeBuilder<Tweens>("Engine.Motion.Tweens")
            .StaticClass()
            .StaticMethod("To", &ScriptTo<float>)
            .StaticMethod("To", &ScriptTo<Vector2>)
            .StaticMethod("To", &ScriptTo<Vector3>)
            .StaticMethod("To", &ScriptTo<Vector4>)
            .StaticMethod("To", &ScriptTo<Quaternion>)
            .StaticMethod("To", &ScriptTo<Color>)
            .StaticMethod("To", &ScriptTo<Rect>)
            .StaticMethod("To", &ScriptTo<RectOffset>)
            .StaticMethod(
                "To",
                [](TextGet getter, TextSet setter, S endValue, float duration) {
                    // Text cannot use ScriptTo: std::string is not a TweenValue, and its setter
                    // takes a const reference where ScriptTo expects the value itself. This call
                    // picks the text overload of Tweens::To.
                    return TweenScriptObjects::Of<Tweener>(
                        Tweens::To(std::move(getter), std::move(setter), std::move(endValue), duration).Id());
                })
            .StaticMethod("ToDouble", &ScriptTo<double>)
            .StaticMethod("ToInt", &ScriptTo<int32_t>)
            .StaticMethod("ToLong", &ScriptTo<int64_t>)
            .StaticMethod("ToUInt", &ScriptTo<uint32_t>)
            .StaticMethod("ToULong", &ScriptTo<uint64_t>)
            .StaticMethod(
                "ToAlpha",
                [](std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                   float duration) {
                    // The getter and setter deal in whole colours while the end value is a single
                    // float, so ScriptTo, which uses one type for all three, does not fit.
                    return TweenScriptObjects::Of<Tweener>(
                        Tweens::ToAlpha(std::move(getter), std::move(setter), endAlpha, duration).Id());
                })
            .StaticMethod(
                "ToPath",
                [](std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                   std::vector<Vector3> waypoints, float duration) {
                    // A path has a list of points in place of one end value, so it too needs its
                    // own adapter.
                    return TweenScriptObjects::Of<Tweener>(
                        Tweens::ToPath(std::move(getter), std::move(setter), std::move(waypoints), duration)
                            .Id());
                })
            .StaticMethod("Sequence",
                          [] { return TweenScriptObjects::Of<Sequence>(Tweens::NewSequence().Id()); })
            .StaticMethod("Kill",
                          [](Value targetOrId, bool complete) {
                              // Capturing `complete` by reference is sound because ByKey calls the
                              // lambda before it returns.
                              return ByKey(targetOrId, "Kill",
                                           [&](TweenKey k) { return Tweens::Kill(k, complete); });
                          })
            .Defaults({false})
            .StaticMethod("Complete",
                          [](Value targetOrId, bool withCallbacks) {
                              // Here the flag left out means true, so completing from a script
                              // runs the callbacks unless it asks otherwise; for Kill above it
                              // means false.
                              return ByKey(targetOrId, "Complete",
                                           [&](TweenKey k) { return Tweens::Complete(k, withCallbacks); });
                          })
            .Defaults({true})
            .StaticMethod("Pause",
                          [](Value targetOrId) { return ByKey(targetOrId, "Pause", &Tweens::Pause); })
            .StaticMethod("Play", [](Value targetOrId) { return ByKey(targetOrId, "Play", &Tweens::Play); })
            .StaticMethod("Restart",
                          [](Value targetOrId, bool includeDelay) {
                              // Pause and Play hand their function straight to ByKey, but Restart
                              // takes a second argument and ByKey supplies only the key, so a
                              // lambda adds the flag.
                              return ByKey(targetOrId, "Restart",
                                           [&](TweenKey k) { return Tweens::Restart(k, includeDelay); });
                          })
            .Defaults({true})
            .StaticMethod("Rewind",
                          [](Value targetOrId, bool includeDelay) {
                              // The flag is added in the same way as for Restart.
                              return ByKey(targetOrId, "Rewind",
                                           [&](TweenKey k) { return Tweens::Rewind(k, includeDelay); });
                          })
            .Defaults({true})
            .StaticMethod(
                "PlayForward",
                [](Value targetOrId) { return ByKey(targetOrId, "PlayForward", &Tweens::PlayForward); })
            .StaticMethod(
                "PlayBackwards",
                [](Value targetOrId) { return ByKey(targetOrId, "PlayBackwards", &Tweens::PlayBackwards); })
            .StaticMethod(
                "TogglePause",
                [](Value targetOrId) { return ByKey(targetOrId, "TogglePause", &Tweens::TogglePause); })
            .StaticMethod("IsTweening",
                          [](Value targetOrId, bool alsoCheckIfPlaying) {
                              // ByKey returns an int, so the answer travels as 1 or 0 and is
                              // turned back into a bool by the comparison after the call. A value
                              // that gives no key comes back as 0 and so reads as false.
                              return ByKey(targetOrId, "IsTweening", [&](TweenKey k) {
                                         return Tweens::IsTweening(k, alsoCheckIfPlaying) ? 1 : 0;
                                     }) != 0;
                          })
            .Defaults({false})
            .StaticMethod("KillAll", &Tweens::KillAll)
            .Defaults({false})
            .StaticMethod("CompleteAll", &Tweens::CompleteAll)
            .Defaults({true})
            .StaticMethod("PauseAll", &Tweens::PauseAll)
            .StaticMethod("PlayAll", &Tweens::PlayAll)
            .StaticMethod("TotalActiveTweens", &Tweens::TotalActiveTweens)
            .StaticMethod("TotalPlayingTweens", &Tweens::TotalPlayingTweens)
            .StaticMethod("ManualUpdate", &CheckedManualUpdate)
            .StaticProperty("timeScale", &Tweens::TimeScale, &Tweens::SetTimeScale)
            .StaticProperty(
                "defaultEaseType", [] { return Tweens::Defaults().ease; },
                [](Ease ease) { Tweens::Defaults().ease = ease == Ease::Unset ? Ease::OutQuad : ease; })
            .StaticProperty(
                "defaultAutoKill", [] { return Tweens::Defaults().autoKill; },
                [](bool on) { Tweens::Defaults().autoKill = on; })
            .StaticProperty(
                "defaultRecyclable", [] { return Tweens::Defaults().recyclable; },
                [](bool on) { Tweens::Defaults().recyclable = on; })
            .StaticProperty(
                "defaultLoopType", [] { return Tweens::Defaults().loopType; },
                [](LoopType kind) { Tweens::Defaults().loopType = kind; })
            .StaticProperty(
                "defaultUpdateType", [] { return Tweens::Defaults().updateType; },
                [](UpdateType kind) { Tweens::Defaults().updateType = kind; })
            .Build();
    // The static lives until the program ends, so callers may keep this reference.
    return type;
}

}  // namespace Platform::Motion
