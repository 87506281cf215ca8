/*
 * Applies settings to tweens by looking up the live core for an id, checking the value and only
 * then writing. Small values and flags go into the core, while curves, functions, keys, delays and
 * callbacks go into the extras of the same slot. Three states narrow what is allowed: a nested
 * tween keeps its length and update type, a started one keeps its relative and speed flags, and a
 * sequence takes no setting meant for a single value. Changes of target or update type must also
 * reach the store's target index and update lists, so they go through SetKey and SetUpdate.
 */
#include "platform/tween/tween_configurator.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/math/animation_curve.h"
#include "platform/tween/tween_checks.h"

namespace Platform::Motion {

void TweenConfigurator::SetEase(TweenId id, Ease ease) {
    SetEase(id, ease, defaults_.overshoot, defaults_.period);
}

void TweenConfigurator::SetEase(TweenId id, Ease ease, float overshoot) {
    SetEase(id, ease, overshoot, defaults_.period);
}

// The amplitude is stored in the overshoot field, which is why the overload with an overshoot can
// pass it on in the same place.
void TweenConfigurator::SetEase(TweenId id, Ease ease, float amplitude, float period) {
    TweenCore* c = store_.Live(id);
    if (c == nullptr) {
        return;
    }
    if (static_cast<int>(ease) >= EASE_COUNT) {
        TweenChecks::Refuse("SetEase", fmt::format("{} is no ease", static_cast<int>(ease)));
        return;
    }
    if (!std::isfinite(amplitude) || !std::isfinite(period)) {
        TweenChecks::Refuse("SetEase", "its overshoot, amplitude and period must be finite numbers");
        return;
    }
    // Unset is replaced by the default ease now, so later changes to the defaults do not reach
    // this tween.
    c->ease = ease == Ease::Unset ? defaults_.ease : ease;
    c->overshoot = amplitude;
    c->period = period;
    c->easeSource = EaseSource::Standard;
    TweenExtras& extras = store_.Extras(id.slot);
    // Only one ease source is in force, so the other two overloads' objects are let go here.
    extras.curve.reset();
    extras.customEase = nullptr;
}

void TweenConfigurator::SetEase(TweenId id, std::shared_ptr<const AnimationCurve> curve) {
    TweenCore* c = store_.Live(id);
    if (c == nullptr) {
        return;
    }
    if (!curve) {
        TweenChecks::Refuse("SetEase", "no animation curve was given");
        return;
    }
    // The standard ease stays in the core, but easeSource now selects the curve.
    c->easeSource = EaseSource::Curve;
    TweenExtras& extras = store_.Extras(id.slot);
    extras.curve = std::move(curve);
    extras.customEase = nullptr;
}

void TweenConfigurator::SetEase(TweenId id, EaseFunction ease) {
    TweenCore* c = store_.Live(id);
    if (c == nullptr) {
        return;
    }
    if (!ease) {
        TweenChecks::Refuse("SetEase", "no ease function was given");
        return;
    }
    c->easeSource = EaseSource::Function;
    // A failure recorded for an earlier function must not count against the new one.
    c->Set(EASE_FAILED, false);
    TweenExtras& extras = store_.Extras(id.slot);
    extras.customEase = std::move(ease);
    extras.curve.reset();
}

void TweenConfigurator::SetLoops(TweenId id, int loops) {
    TweenCore* c = store_.Live(id);
    if (c != nullptr) {
        // Keeps the loop type the tween already has.
        SetLoops(id, loops, c->loopType);
    }
}

void TweenConfigurator::SetLoops(TweenId id, int loops, LoopType loopType) {
    TweenCore* c = store_.Live(id);
    if (c == nullptr) {
        return;
    }
    // The sequence's timeline stored this tween's length, delay and loops included, when it was
    // added, so changing them now would make the two disagree.
    if (c->Has(NESTED)) {
        TweenChecks::Refuse("SetLoops", "a tween in a sequence keeps the length it had when it was added");
        return;
    }
    if (loops < -1) {
        TweenChecks::Refuse(
            "SetLoops", fmt::format("{} loops: give -1 for endless loops or a count of at least 1", loops));
        return;
    }
    if (static_cast<int>(loopType) > static_cast<int>(LoopType::Incremental)) {
        TweenChecks::Refuse("SetLoops", fmt::format("{} is no loop type", static_cast<int>(loopType)));
        return;
    }
    // 0 is taken as a single run, -1 stays as endless, and anything lower was refused above.
    c->loops = loops == 0 ? 1 : loops;
    c->loopType = loopType;
}

void TweenConfigurator::SetDelay(TweenId id, float delay) {
    TweenCore* c = store_.Live(id);
    if (c == nullptr) {
        return;
    }
    if (c->Has(NESTED)) {
        TweenChecks::Refuse("SetDelay", "a tween in a sequence keeps the length it had when it was added");
        return;
    }
    if (!TweenChecks::IsTime(delay)) {
        TweenChecks::Refuse("SetDelay",
                            fmt::format("a delay must be a finite number of at least 0, not {}", delay));
        return;
    }
    store_.Extras(id.slot).delay = delay;
}

// Serves both keys. Replacing the held pointer drops this tween's hold on the previous host
// object.
void TweenConfigurator::SetKey(TweenId id, TweenKey key, std::shared_ptr<void> held, bool target) {
    TweenCore* c = store_.Live(id);
    if (c == nullptr) {
        return;
    }
    TweenExtras& extras = store_.Extras(id.slot);
    if (!target) {
        extras.id = key;
        extras.heldId = std::move(held);
        return;
    }
    extras.target = key;
    extras.heldTarget = std::move(held);
    // The index must follow the target. A key without an engine object unlinks the slot, or the
    // destruction of the former target would still find this tween.
    if (const Object* object = key.EngineObject()) {
        store_.Targets().Add(object, id.slot);
    } else {
        store_.Targets().Remove(id.slot);
    }
}

void TweenConfigurator::SetId(TweenId id, TweenKey key, std::shared_ptr<void> held) {
    SetKey(id, key, std::move(held), false);
}

void TweenConfigurator::SetTarget(TweenId id, TweenKey key, std::shared_ptr<void> held) {
    SetKey(id, key, std::move(held), true);
}

void TweenConfigurator::SetAutoKill(TweenId id, bool autoKill) {
    if (TweenCore* c = store_.Live(id)) {
        c->Set(AUTO_KILL, autoKill);
    }
}

void TweenConfigurator::SetRecyclable(TweenId id, bool recyclable) {
    if (TweenCore* c = store_.Live(id)) {
        c->Set(RECYCLABLE, recyclable);
    }
}

// Returns null in silence for a stale handle and with a log line for a sequence or a started
// tween, so callers only have to stop.
TweenCore* TweenConfigurator::Unstarted(TweenId id, const char* operation) {
    TweenCore* c = store_.Live(id);
    if (c == nullptr) {
        return nullptr;
    }
    if (c->type != TweenType::Tweener) {
        TweenChecks::Refuse(operation, "it applies to tweens of one value, not to sequences");
        return nullptr;
    }
    if (c->Has(STARTED_UP)) {
        TweenChecks::Refuse(operation, "the tween has started already");
        return nullptr;
    }
    return c;
}

void TweenConfigurator::SetRelative(TweenId id, bool relative) {
    if (TweenCore* c = Unstarted(id, "SetRelative")) {
        c->Set(RELATIVE, relative);
    }
}

void TweenConfigurator::SetSpeedBased(TweenId id, bool speedBased) {
    TweenCore* c = Unstarted(id, "SetSpeedBased");
    if (c == nullptr) {
        return;
    }
    // A speed-based tween gets its duration from the distance, but a sequence needs the length
    // beforehand. Turning the flag off is still allowed.
    if (c->Has(NESTED) && speedBased) {
        TweenChecks::Refuse("SetSpeedBased", "a tween in a sequence needs a duration");
        return;
    }
    c->Set(SPEED_BASED, speedBased);
}

void TweenConfigurator::SetUpdate(TweenId id, UpdateType type, bool independent) {
    TweenCore* c = store_.Live(id);
    if (c == nullptr) {
        return;
    }
    if (c->Has(NESTED)) {
        TweenChecks::Refuse("SetUpdate", "a tween in a sequence updates with its sequence");
        return;
    }
    if (static_cast<int>(type) > static_cast<int>(UpdateType::Manual)) {
        TweenChecks::Refuse("SetUpdate", fmt::format("{} is no update type", static_cast<int>(type)));
        return;
    }
    // Set before the early return, so the flag changes even when the update type stays the same.
    c->Set(INDEPENDENT, independent);
    if (c->updateType == type) {
        return;
    }
    // The slot has to leave the list of its old type before the core takes the new one, and Enlist
    // is given no type, so it comes after the assignment.
    store_.Delist(id.slot, c->updateType);
    c->updateType = type;
    store_.Enlist(id.slot);
}

void TweenConfigurator::SetTimeScale(TweenId id, float scale) {
    TweenCore* c = store_.Live(id);
    if (c == nullptr) {
        return;
    }
    if (!TweenChecks::IsTime(scale)) {
        TweenChecks::Refuse("SetTimeScale",
                            fmt::format("a time scale must be a finite number of at least 0, not {}", scale));
        return;
    }
    c->timeScale = scale;
}

void TweenConfigurator::SetCallback(TweenId id, TweenEvent event, std::function<void()> callback) {
    TweenCore* c = store_.Live(id);
    // WaypointChange is ignored here because its callback takes an int and has its own setter.
    if (c == nullptr || event == TweenEvent::WaypointChange) {
        return;
    }
    const uint16_t bit = EventBit(event);
    // The mask must agree with the stored functions. With bits 0101 set and an event bit of 0100,
    // an empty callback leaves 0001. It is computed before the callback is moved from.
    c->callbacks = callback ? (c->callbacks | bit) : (c->callbacks & ~bit);
    store_.Extras(id.slot).callbacks.plain[static_cast<size_t>(event)] = std::move(callback);
}

void TweenConfigurator::SetWaypointCallback(TweenId id, std::function<void(int)> callback) {
    TweenCore* c = store_.Live(id);
    if (c == nullptr) {
        return;
    }
    const uint16_t bit = EventBit(TweenEvent::WaypointChange);
    c->callbacks = callback ? (c->callbacks | bit) : (c->callbacks & ~bit);
    store_.Extras(id.slot).callbacks.waypointChange = std::move(callback);
}

void TweenConfigurator::SetAs(TweenId id, TweenId other) {
    TweenCore* c = store_.Live(id);
    TweenCore* o = store_.Live(other);
    // Copying a tween onto itself does nothing and logs nothing.
    if (c == nullptr || o == nullptr || id == other) {
        if (c != nullptr && o == nullptr) {
            TweenChecks::Refuse("SetAs", "the tween to copy from is not alive");
        }
        return;
    }
    const TweenExtras& from = store_.Extras(other.slot);
    TweenExtras& to = store_.Extras(id.slot);
    c->ease = o->ease;
    c->easeSource = o->easeSource;
    c->overshoot = o->overshoot;
    c->period = o->period;
    to.curve = from.curve;
    to.customEase = from.customEase;
    // The same limits as in the single setters, tested once here so that copying to a nested tween
    // skips these settings without a log line.
    if (!c->Has(NESTED)) {
        c->loops = o->loops;
        c->loopType = o->loopType;
        to.delay = from.delay;
        SetUpdate(id, o->updateType, o->Has(INDEPENDENT));
    }
    c->timeScale = o->timeScale;
    c->Set(AUTO_KILL, o->Has(AUTO_KILL));
    c->Set(RECYCLABLE, o->Has(RECYCLABLE));
    // Both flags are used up at the start, so a started tween keeps its own. A nested one never
    // takes over speed-based.
    if (c->type == TweenType::Tweener && !c->Has(STARTED_UP)) {
        c->Set(RELATIVE, o->Has(RELATIVE));
        c->Set(SPEED_BASED, o->Has(SPEED_BASED) && !c->Has(NESTED));
    }
    // Passing the held pointers by value lets both tweens share the host objects, and SetTarget
    // keeps the target index right.
    SetId(id, from.id, from.heldId);
    SetTarget(id, from.target, from.heldTarget);
    // The functions and the mask are copied together, as each is of use only with the other.
    to.callbacks = from.callbacks;
    c->callbacks = o->callbacks;
}

void TweenConfigurator::From(TweenId id, bool relative) {
    TweenCore* c = Unstarted(id, "From");
    if (c == nullptr) {
        return;
    }
    c->Set(RELATIVE, relative);
    c->Set(FROM, true);
    // The start happens here rather than at the first update, so a later SetRelative,
    // SetSpeedBased or second From is refused.
    c->Set(STARTED_UP, true);
    // When the channel cannot start, the tween is killed and its core is not touched again.
    if (!store_.Channels().StartFrom(c->valueKind, c->channel, relative)) {
        player_.Kill(id.slot, true);
        return;
    }
    // Until now the duration field held a speed, and here it becomes seconds: a distance of 10 at
    // speed 5 gives 2. A speed of 0 gives 0 instead of a division by zero. SetSpeedBased therefore
    // has to come before From.
    if (c->Has(SPEED_BASED)) {
        const double speed = c->duration;
        c->duration = speed > 0 ? store_.Channels().Distance(c->valueKind, c->channel) / speed : 0;
    }
}

}  // namespace Platform::Motion
