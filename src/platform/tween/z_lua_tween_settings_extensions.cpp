/*
 * Forwards tween settings called from scripts to the tween they name and hands back the same
 * reference, which is what makes chaining work. The settings run through With, or through WithKey
 * when the argument is a script value that must first become a TweenKey; both let a null tween
 * pass through untouched. Short forms without a flag call the longer form with true, so each such
 * setting has one path to the tween. StaticType publishes the overloads under their shared names,
 * one lambda for each.
 */
#include "platform/tween/z_lua_tween_settings_extensions.h"

#include "platform/engine/type_builder.h"
#include "platform/math/animation_curve.h"
#include "platform/tween/tween_params.h"
#include "platform/tween/tween_script_objects.h"
#include "platform/tween/tweener.h"

namespace ZLuaBridge {
namespace {

using Platform::Motion::Ease;
using Platform::Motion::LoopType;
using Platform::Motion::TweenKey;
using Platform::Motion::TweenScriptObjects;
using Platform::Motion::UpdateType;
using TweenRef = ZLuaTweenSettingsExtensions::TweenRef;
using TweenerRef = ZLuaTweenSettingsExtensions::TweenerRef;
using Action = ZLuaTweenSettingsExtensions::Action;

// Applies `setting` to the tween when there is one and returns the same tween.
template <typename R, typename F>
R With(R t, F&& setting) {
    // A null tween skips the setting and comes back as null, so the rest of a script's chain also
    // falls through without a call on a missing object.
    if (t) {
        // The setting runs here, before With returns. That is why the callers below may capture
        // their parameters by reference and move them out inside the lambda.
        setting(*t);
    }
    // The result has the type that came in, so a TweenerRef is returned as a TweenerRef and not
    // narrowed to a TweenRef.
    return t;
}

// Like With, for settings that identify something by a script value. KeyOf turns the value into
// `key` and may fill `held`; `operation` is the setting's name, passed along to it. When KeyOf
// returns false the setting is not applied, and the tween is still returned so that the chain goes
// on.
template <typename F>
TweenRef WithKey(TweenRef t, const Platform::Value& value, const char* operation, F&& setting) {
    TweenKey key;
    std::shared_ptr<void> held;
    // The tween is tested first, so the value of a call on a null tween is not converted at all.
    if (t && TweenScriptObjects::KeyOf(value, operation, key, held)) {
        // `held` is moved on together with the key it was produced with. Keep the two together:
        // dropping it here would release this function's share of the object behind the key.
        setting(*t, key, std::move(held));
    }
    return t;
}

}  // namespace

// Takes and returns a TweenerRef, unlike the settings from OnComplete on, which work on a
// TweenRef. A chain that needs From has to call it while it still has the tweener type.
TweenerRef ZLuaTweenSettingsExtensions::From(TweenerRef t) {
    return With(std::move(t), [](auto& x) { x.From(); });
}

// Hands the flag to the tweener's own From overload; the form without a flag calls the tweener's
// From without arguments and does not choose a value here.
TweenerRef ZLuaTweenSettingsExtensions::From(TweenerRef t, bool isRelative) {
    return With(std::move(t), [&](auto& x) { x.From(isRelative); });
}

// The callback is taken by value and moved into the tween, so no second copy of the script
// function is made. With runs the lambda at most once, so the moved-from `action` is not read
// again. On a null tween the callback is simply released when the call ends. The other callback
// settings below work the same way.
TweenRef ZLuaTweenSettingsExtensions::OnComplete(TweenRef t, Action action) {
    return With(std::move(t), [&](auto& x) { x.OnComplete(std::move(action)); });
}

TweenRef ZLuaTweenSettingsExtensions::OnKill(TweenRef t, Action action) {
    return With(std::move(t), [&](auto& x) { x.OnKill(std::move(action)); });
}

TweenRef ZLuaTweenSettingsExtensions::OnPause(TweenRef t, Action action) {
    return With(std::move(t), [&](auto& x) { x.OnPause(std::move(action)); });
}

TweenRef ZLuaTweenSettingsExtensions::OnPlay(TweenRef t, Action action) {
    return With(std::move(t), [&](auto& x) { x.OnPlay(std::move(action)); });
}

TweenRef ZLuaTweenSettingsExtensions::OnRewind(TweenRef t, Action action) {
    return With(std::move(t), [&](auto& x) { x.OnRewind(std::move(action)); });
}

TweenRef ZLuaTweenSettingsExtensions::OnStart(TweenRef t, Action action) {
    return With(std::move(t), [&](auto& x) { x.OnStart(std::move(action)); });
}

TweenRef ZLuaTweenSettingsExtensions::OnStepComplete(TweenRef t, Action action) {
    return With(std::move(t), [&](auto& x) { x.OnStepComplete(std::move(action)); });
}

TweenRef ZLuaTweenSettingsExtensions::OnUpdate(TweenRef t, Action action) {
    return With(std::move(t), [&](auto& x) { x.OnUpdate(std::move(action)); });
}

// The one callback here that takes an argument, an int, which is why it does not use the Action
// type.
TweenRef ZLuaTweenSettingsExtensions::OnWaypointChange(TweenRef t, std::function<void(int)> action) {
    return With(std::move(t), [&](auto& x) { x.OnWaypointChange(std::move(action)); });
}

// Two references may be missing here, and both are checked: a null `t` returns null, while a null
// `asTween` leaves `t` as it was and returns it.
TweenRef ZLuaTweenSettingsExtensions::SetAs(TweenRef t, TweenRef asTween) {
    return With(std::move(t), [&](auto& x) {
        if (asTween) {
            x.SetAs(*asTween);
        }
    });
}

// Same rule as for the tween form: without parameters to copy from, the tween keeps its settings
// and the chain continues.
TweenRef ZLuaTweenSettingsExtensions::SetAs(TweenRef t,
                                            std::shared_ptr<Platform::Motion::TweenParams> tweenParams) {
    return With(std::move(t), [&](auto& x) {
        if (tweenParams) {
            x.SetAs(*tweenParams);
        }
    });
}

// Leaving the flag out means true. The default is a separate overload because each registered
// lambda has a fixed parameter list; changing it here changes what scripts get from the short
// call.
TweenRef ZLuaTweenSettingsExtensions::SetAutoKill(TweenRef t) {
    return SetAutoKill(std::move(t), true);
}

TweenRef ZLuaTweenSettingsExtensions::SetAutoKill(TweenRef t, bool autoKillOnCompletion) {
    return With(std::move(t), [&](auto& x) { x.SetAutoKill(autoKillOnCompletion); });
}

// The number goes to the tween as it is; no range is checked at this level, and the same holds for
// the loop counts and ease numbers below.
TweenRef ZLuaTweenSettingsExtensions::SetDelay(TweenRef t, float delay) {
    return With(std::move(t), [&](auto& x) { x.SetDelay(delay); });
}

TweenRef ZLuaTweenSettingsExtensions::SetEase(TweenRef t, Ease ease) {
    return With(std::move(t), [&](auto& x) { x.SetEase(ease); });
}

// Extra numbers select the overload: one number is an overshoot, two are an amplitude followed by
// a period. Scripts pass them by position, so the order must stay.
TweenRef ZLuaTweenSettingsExtensions::SetEase(TweenRef t, Ease ease, float overshoot) {
    return With(std::move(t), [&](auto& x) { x.SetEase(ease, overshoot); });
}

TweenRef ZLuaTweenSettingsExtensions::SetEase(TweenRef t, Ease ease, float amplitude, float period) {
    return With(std::move(t), [&](auto& x) { x.SetEase(ease, amplitude, period); });
}

TweenRef ZLuaTweenSettingsExtensions::SetEase(TweenRef t,
                                              std::shared_ptr<Platform::AnimationCurve> animCurve) {
    // The tween keeps its own copy: a script that edits its curve later does not change a running tween.
    std::shared_ptr<const Platform::AnimationCurve> copy;
    // The test is needed because copying dereferences the curve. A null curve leaves `copy` null,
    // and that null is still passed to the tween, whereas SetAs skips its null argument.
    if (animCurve) {
        copy = std::make_shared<const Platform::AnimationCurve>(*animCurve);
    }
    return With(std::move(t), [&](auto& x) { x.SetEase(copy); });
}

// Moves the function into the tween; unlike the curve form above, nothing is duplicated first.
TweenRef ZLuaTweenSettingsExtensions::SetEase(TweenRef t, Platform::Motion::EaseFunction customEase) {
    return With(std::move(t), [&](auto& x) { x.SetEase(std::move(customEase)); });
}

// The id may be any script value that KeyOf accepts. The setting is made through the manager,
// addressed by the tween's own id, because the key has to travel with the object held for it. A
// value that KeyOf turns down leaves the tween's id unchanged.
TweenRef ZLuaTweenSettingsExtensions::SetId(TweenRef t, const Platform::Value& id) {
    return WithKey(std::move(t), id, "SetId", [](auto& x, TweenKey key, std::shared_ptr<void> held) {
        Platform::Motion::TweenManager::Instance().Settings().SetId(x.Id(), key, std::move(held));
    });
}

// Passes the count alone, so the loop type is left to the tween's own one-argument SetLoops and no
// default is picked here.
TweenRef ZLuaTweenSettingsExtensions::SetLoops(TweenRef t, int loops) {
    return With(std::move(t), [&](auto& x) { x.SetLoops(loops); });
}

TweenRef ZLuaTweenSettingsExtensions::SetLoops(TweenRef t, int loops, LoopType loopType) {
    return With(std::move(t), [&](auto& x) { x.SetLoops(loops, loopType); });
}

// Same short form as SetAutoKill: no flag means true.
TweenRef ZLuaTweenSettingsExtensions::SetRecyclable(TweenRef t) {
    return SetRecyclable(std::move(t), true);
}

TweenRef ZLuaTweenSettingsExtensions::SetRecyclable(TweenRef t, bool recyclable) {
    return With(std::move(t), [&](auto& x) { x.SetRecyclable(recyclable); });
}

TweenRef ZLuaTweenSettingsExtensions::SetRelative(TweenRef t) {
    return SetRelative(std::move(t), true);
}

TweenRef ZLuaTweenSettingsExtensions::SetRelative(TweenRef t, bool isRelative) {
    return With(std::move(t), [&](auto& x) { x.SetRelative(isRelative); });
}

TweenRef ZLuaTweenSettingsExtensions::SetSpeedBased(TweenRef t) {
    return SetSpeedBased(std::move(t), true);
}

TweenRef ZLuaTweenSettingsExtensions::SetSpeedBased(TweenRef t, bool isSpeedBased) {
    return With(std::move(t), [&](auto& x) { x.SetSpeedBased(isSpeedBased); });
}

// Follows the same path as SetId, with "SetTarget" as the operation name and the target slot of
// the manager's settings as the destination. The two calls differ in nothing else, so a change to
// how keys are held belongs in both.
TweenRef ZLuaTweenSettingsExtensions::SetTarget(TweenRef t, const Platform::Value& target) {
    return WithKey(std::move(t), target, "SetTarget", [](auto& x, TweenKey key, std::shared_ptr<void> held) {
        Platform::Motion::TweenManager::Instance().Settings().SetTarget(x.Id(), key, std::move(held));
    });
}

// The flag and the update type have separate two-argument overloads, so a script can set one by
// itself. This form says nothing about the update type, and the next one says nothing about the
// flag.
TweenRef ZLuaTweenSettingsExtensions::SetUpdate(TweenRef t, bool isIndependentUpdate) {
    return With(std::move(t), [&](auto& x) { x.SetUpdate(isIndependentUpdate); });
}

TweenRef ZLuaTweenSettingsExtensions::SetUpdate(TweenRef t, UpdateType updateType) {
    return With(std::move(t), [&](auto& x) { x.SetUpdate(updateType); });
}

// Sets both in one call on the tween, so no state arises here in which just one of them has been
// applied.
TweenRef ZLuaTweenSettingsExtensions::SetUpdate(TweenRef t, UpdateType updateType, bool isIndependentUpdate) {
    return With(std::move(t), [&](auto& x) { x.SetUpdate(updateType, isIndependentUpdate); });
}

// Each lambda fixes one overload by its parameter types; the bare address of an overloaded name
// such as SetEase would be ambiguous. A new overload in the class is not visible to scripts until
// it is added here too.
const Platform::TypeInfo& ZLuaTweenSettingsExtensions::StaticType() {
    using X = ZLuaTweenSettingsExtensions;
    using Params = std::shared_ptr<Platform::Motion::TweenParams>;
    using Curve = std::shared_ptr<Platform::AnimationCurve>;
    // Built on the first call and kept for the life of the program, so callers may hold the
    // returned reference.
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<X>("ZLuaBridge.ZLuaTweenSettingsExtensions")
            .StaticClass()
            .StaticMethod("From", [](TweenerRef t) { return X::From(std::move(t)); })
            .StaticMethod("From",
                          [](TweenerRef t, bool isRelative) { return X::From(std::move(t), isRelative); })
            .StaticMethod("OnComplete",
                          [](TweenRef t, Action a) { return X::OnComplete(std::move(t), std::move(a)); })
            .StaticMethod("OnKill",
                          [](TweenRef t, Action a) { return X::OnKill(std::move(t), std::move(a)); })
            .StaticMethod("OnPause",
                          [](TweenRef t, Action a) { return X::OnPause(std::move(t), std::move(a)); })
            .StaticMethod("OnPlay",
                          [](TweenRef t, Action a) { return X::OnPlay(std::move(t), std::move(a)); })
            .StaticMethod("OnRewind",
                          [](TweenRef t, Action a) { return X::OnRewind(std::move(t), std::move(a)); })
            .StaticMethod("OnStart",
                          [](TweenRef t, Action a) { return X::OnStart(std::move(t), std::move(a)); })
            .StaticMethod("OnStepComplete",
                          [](TweenRef t, Action a) { return X::OnStepComplete(std::move(t), std::move(a)); })
            .StaticMethod("OnUpdate",
                          [](TweenRef t, Action a) { return X::OnUpdate(std::move(t), std::move(a)); })
            .StaticMethod("OnWaypointChange",
                          [](TweenRef t, std::function<void(int)> a) {
                              // The parameter type is spelled out because the callable receives an
                              // int; declaring it as Action would not match OnWaypointChange.
                              return X::OnWaypointChange(std::move(t), std::move(a));
                          })
            .StaticMethod(
                "SetAs",
                [](TweenRef t, TweenRef asTween) { return X::SetAs(std::move(t), std::move(asTween)); })
            .StaticMethod("SetAs", [](TweenRef t, Params p) { return X::SetAs(std::move(t), std::move(p)); })
            .StaticMethod("SetAutoKill", [](TweenRef t) { return X::SetAutoKill(std::move(t)); })
            .StaticMethod("SetAutoKill", [](TweenRef t, bool on) { return X::SetAutoKill(std::move(t), on); })
            .StaticMethod("SetDelay",
                          [](TweenRef t, float delay) { return X::SetDelay(std::move(t), delay); })
            .StaticMethod("SetEase", [](TweenRef t, Ease e) { return X::SetEase(std::move(t), e); })
            .StaticMethod("SetEase", [](TweenRef t, Ease e,
                                        float overshoot) { return X::SetEase(std::move(t), e, overshoot); })
            .StaticMethod("SetEase",
                          [](TweenRef t, Ease e, float amplitude, float period) {
                              // The four-argument form. With two arguments SetEase has three
                              // entries, for an ease, a curve and a function, which are separated
                              // by the type of the second argument alone.
                              return X::SetEase(std::move(t), e, amplitude, period);
                          })
            .StaticMethod("SetEase",
                          [](TweenRef t, Curve c) { return X::SetEase(std::move(t), std::move(c)); })
            .StaticMethod("SetEase",
                          [](TweenRef t, Platform::Motion::EaseFunction f) {
                              // The function is moved twice, from the script call into X::SetEase
                              // and from there into the tween.
                              return X::SetEase(std::move(t), std::move(f));
                          })
            .StaticMethod("SetId", [](TweenRef t, Platform::Value id) { return X::SetId(std::move(t), id); })
            .StaticMethod("SetLoops", [](TweenRef t, int loops) { return X::SetLoops(std::move(t), loops); })
            .StaticMethod("SetLoops", [](TweenRef t, int loops,
                                         LoopType kind) { return X::SetLoops(std::move(t), loops, kind); })
            .StaticMethod("SetRecyclable", [](TweenRef t) { return X::SetRecyclable(std::move(t)); })
            .StaticMethod("SetRecyclable",
                          [](TweenRef t, bool on) { return X::SetRecyclable(std::move(t), on); })
            .StaticMethod("SetRelative", [](TweenRef t) { return X::SetRelative(std::move(t)); })
            .StaticMethod("SetRelative", [](TweenRef t, bool on) { return X::SetRelative(std::move(t), on); })
            .StaticMethod("SetSpeedBased", [](TweenRef t) { return X::SetSpeedBased(std::move(t)); })
            .StaticMethod("SetSpeedBased",
                          [](TweenRef t, bool on) { return X::SetSpeedBased(std::move(t), on); })
            .StaticMethod(
                "SetTarget",
                [](TweenRef t, Platform::Value target) { return X::SetTarget(std::move(t), target); })
            .StaticMethod(
                "SetUpdate",
                [](TweenRef t, bool independent) { return X::SetUpdate(std::move(t), independent); })
            .StaticMethod("SetUpdate",
                          [](TweenRef t, UpdateType kind) { return X::SetUpdate(std::move(t), kind); })
            .StaticMethod("SetUpdate",
                          [](TweenRef t, UpdateType kind, bool independent) {
                              // The order is update type first, then the flag, as in the C++
                              // overload that it calls.
                              return X::SetUpdate(std::move(t), kind, independent);
                          })
            .Build();
    return type;
}

}  // namespace ZLuaBridge
