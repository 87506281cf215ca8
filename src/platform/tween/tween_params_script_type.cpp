// The script description of TweenParams ("Engine.Motion.TweenParams"): every setting returns the same
// parameter set, so scripts chain them.
#include <memory>

#include "platform/engine/type_builder.h"
#include "platform/math/animation_curve.h"
#include "platform/tween/tween_params.h"
#include "platform/tween/tween_script_objects.h"

namespace Platform::Motion {
namespace {

using P = TweenParams;
using Ref = std::shared_ptr<P>;

// Turns the reference a setter returns back into shared ownership for the script. It throws
// std::bad_weak_ptr if no shared_ptr owns the object, which is why the constructor below uses
// make_shared.
Ref Self(P& p) {
    return p.shared_from_this();
}

// Shared by SetId and SetTarget: converts the script value to a key through KeyOf, and passes key
// and holder to `set` if that succeeds. `operation` is the method name handed on to KeyOf.
template <typename F>
Ref WithKey(P& p, const Value& value, const char* operation, F&& set) {
    TweenKey key;
    std::shared_ptr<void> held;
    // When KeyOf returns false the setter is not called, so an earlier id or target stays in
    // place, and the script still gets the set back and its chain goes on.
    if (TweenScriptObjects::KeyOf(value, operation, key, held)) {
        set(key, std::move(held));
    }
    return Self(p);
}

}  // namespace

// The description is built on the first call and kept in a function-local static, so later calls
// return the same object and its initialisation runs once.
const TypeInfo& TweenParams::StaticType() {
    using Action = std::function<void()>;
    // Overloads are registered under one name with different parameter lists, as the optional
    // arguments of the C++ setters are spelled out here as separate methods. Defaults follows the
    // method it belongs to, so calling SetAutoKill with no argument means true; keep each pair
    // together when adding entries.
    static const TypeInfo type =
        TypeBuilder<P>("Engine.Motion.TweenParams")
            .Constructor([] { return std::make_shared<P>(); })
            .Method("Clear", [](P& p) { return Self(p.Clear()); })
            .Method("SetEase", [](P& p, Ease e) { return Self(p.SetEase(e)); })
            .Method("SetEase", [](P& p, Ease e, float overshoot) { return Self(p.SetEase(e, overshoot)); })
            .Method("SetEase", [](P& p, Ease e, float amplitude,
                                  float period) { return Self(p.SetEase(e, amplitude, period)); })
            .Method(
                "SetEase",
                [](P& p, std::shared_ptr<AnimationCurve> curve) {
                    // The curve is copied, so edits the script makes to its own curve afterwards
                    // do not change this set. A null curve is passed on as an empty pointer, which
                    // still replaces the earlier ease: ApplyTo then finds neither function nor
                    // curve and hands over Ease::Unset.
                    return Self(p.SetEase(curve ? std::make_shared<const AnimationCurve>(*curve) : nullptr));
                })
            .Method("SetEase", [](P& p, EaseFunction f) { return Self(p.SetEase(std::move(f))); })
            .Method("SetLoops", [](P& p, int loops) { return Self(p.SetLoops(loops)); })
            .Method("SetLoops", [](P& p, int loops, LoopType kind) { return Self(p.SetLoops(loops, kind)); })
            .Method("SetDelay", [](P& p, float delay) { return Self(p.SetDelay(delay)); })
            .Method("SetId",
                    [](P& p, Value id) {
                        // The lambda captures `p` by reference, which is fine because WithKey
                        // calls it before returning and does not store it.
                        return WithKey(p, id, "SetId",
                                       [&](TweenKey k, std::shared_ptr<void> h) { p.SetId(k, h); });
                    })
            .Method("SetTarget",
                    [](P& p, Value target) {
                        return WithKey(p, target, "SetTarget",
                                       [&](TweenKey k, std::shared_ptr<void> h) { p.SetTarget(k, h); });
                    })
            .Method("SetAutoKill", [](P& p, bool on) { return Self(p.SetAutoKill(on)); })
            .Defaults({true})
            .Method("SetRecyclable", [](P& p, bool on) { return Self(p.SetRecyclable(on)); })
            .Defaults({true})
            .Method("SetRelative", [](P& p, bool on) { return Self(p.SetRelative(on)); })
            .Defaults({true})
            .Method("SetSpeedBased", [](P& p, bool on) { return Self(p.SetSpeedBased(on)); })
            .Defaults({true})
            .Method("SetUpdate", [](P& p, bool independent) { return Self(p.SetUpdate(independent)); })
            .Method("SetUpdate", [](P& p, UpdateType kind) { return Self(p.SetUpdate(kind)); })
            .Method("SetUpdate", [](P& p, UpdateType kind,
                                    bool independent) { return Self(p.SetUpdate(kind, independent)); })
            .Method("OnStart", [](P& p, Action a) { return Self(p.On(TweenEvent::Start, std::move(a))); })
            .Method("OnPlay", [](P& p, Action a) { return Self(p.On(TweenEvent::Play, std::move(a))); })
            .Method("OnPause", [](P& p, Action a) { return Self(p.On(TweenEvent::Pause, std::move(a))); })
            .Method("OnRewind", [](P& p, Action a) { return Self(p.On(TweenEvent::Rewind, std::move(a))); })
            .Method("OnUpdate", [](P& p, Action a) { return Self(p.On(TweenEvent::Update, std::move(a))); })
            .Method("OnStepComplete",
                    [](P& p, Action a) { return Self(p.On(TweenEvent::StepComplete, std::move(a))); })
            .Method("OnComplete",
                    [](P& p, Action a) { return Self(p.On(TweenEvent::Complete, std::move(a))); })
            .Method("OnKill", [](P& p, Action a) { return Self(p.On(TweenEvent::Kill, std::move(a))); })
            .Method("OnWaypointChange",
                    [](P& p, std::function<void(int)> a) { return Self(p.OnWaypointChange(std::move(a))); })
            .Build();
    return type;
}

}  // namespace Platform::Motion
