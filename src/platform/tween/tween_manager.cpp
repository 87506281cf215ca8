#include "platform/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/math/animation_curve.h"
#include "platform/tween/easing.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween_driver.h"
#include "platform/tween/tweener.h"

namespace Platform::Motion {
namespace {

bool IsTime(float seconds) {
    return std::isfinite(seconds) && seconds >= 0;
}

void Refuse(std::string_view operation, std::string_view why) {
    Debug::LogWarning(fmt::format("Tween {} refused: {}", operation, why));
}

}  // namespace

TweenManager& TweenManager::Instance() {
    static TweenManager instance;
    return instance;
}

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() {
    Reset();
}

void TweenManager::BindEngine() {
    Engine* engine = Engine::CurrentOrNull();
    if (engine == engine_) {
        return;
    }
    Reset();
    engine_ = engine;
    if (engine == nullptr) {
        return;
    }
    destroyedHandle_ = engine->ObjectDestroyed().Add([this](Object* object) { OnObjectDestroyed(object); });
    TweenDriver::EnsureRunning();
}

void TweenManager::Reset() {
    if (engine_ != nullptr && Engine::CurrentOrNull() == engine_) {
        engine_->ObjectDestroyed().Remove(destroyedHandle_);
    }
    engine_ = nullptr;
    destroyedHandle_ = 0;
    store_.Clear();
}

uint32_t TweenManager::CurrentFrame() const {
    const Engine* engine = Engine::CurrentOrNull();
    return engine != nullptr ? static_cast<uint32_t>(engine->Time().frameCount) : manualFrame_;
}

uint32_t TweenManager::Begin(TweenType type, ValueKind kind, float duration) {
    BindEngine();
    if (!IsTime(duration)) {
        Debug::LogWarning(fmt::format(
            "A tween's duration must be a finite number of at least 0, not {}; the tween runs with 0",
            duration));
        duration = 0;
    }
    const uint32_t slot = store_.Acquire(type, kind);
    TweenCore& c = store_.Core(slot);
    c.duration = duration;
    c.ease = defaults_.ease;
    c.overshoot = defaults_.overshoot;
    c.period = defaults_.period;
    c.loopType = defaults_.loopType;
    c.updateType = defaults_.updateType;
    c.flags = PLAYING | PLAY_PENDING;
    c.Set(AUTO_KILL, defaults_.autoKill);
    c.Set(RECYCLABLE, defaults_.recyclable);
    c.Set(INDEPENDENT, defaults_.independent);
    c.bornFrame = CurrentFrame();
    store_.Enlist(slot);
    return slot;
}

TweenId TweenManager::ToText(std::function<std::string()> getter,
                             std::function<void(const std::string&)> setter, std::string endValue,
                             float duration) {
    const uint32_t slot = Begin(TweenType::Tweener, ValueKind::String, duration);
    TextChannel& channel = store_.Channels().Text(store_.Core(slot).channel);
    channel.getter = std::move(getter);
    channel.setter = std::move(setter);
    channel.given = std::move(endValue);
    return store_.IdOf(slot);
}

TweenId TweenManager::ToPath(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                             std::vector<Vector3> waypoints, float duration) {
    if (waypoints.empty()) {
        Debug::LogWarning("A path tween needs at least one waypoint; this one stays where it starts");
    }
    const uint32_t slot = Begin(TweenType::Tweener, ValueKind::Path, duration);
    PathChannel& channel = store_.Channels().Path(store_.Core(slot).channel);
    channel.getter = std::move(getter);
    channel.setter = std::move(setter);
    channel.waypoints = std::move(waypoints);
    return store_.IdOf(slot);
}

TweenId TweenManager::NewSequence() {
    return store_.IdOf(Begin(TweenType::Sequence, ValueKind::None, 0));
}

// Settings.

void TweenManager::SetEase(TweenId id, Ease ease) {
    SetEase(id, ease, defaults_.overshoot, defaults_.period);
}

void TweenManager::SetEase(TweenId id, Ease ease, float overshoot) {
    SetEase(id, ease, overshoot, defaults_.period);
}

void TweenManager::SetEase(TweenId id, Ease ease, float amplitude, float period) {
    TweenCore* c = Live(id);
    if (c == nullptr) {
        return;
    }
    if (static_cast<int>(ease) >= EASE_COUNT) {
        Refuse("SetEase", fmt::format("{} is no ease", static_cast<int>(ease)));
        return;
    }
    if (!std::isfinite(amplitude) || !std::isfinite(period)) {
        Refuse("SetEase", "its overshoot, amplitude and period must be finite numbers");
        return;
    }
    c->ease = ease == Ease::Unset ? defaults_.ease : ease;
    c->overshoot = amplitude;
    c->period = period;
    c->easeSource = EaseSource::Standard;
    TweenExtras& extras = store_.Extras(id.slot);
    extras.curve.reset();
    extras.customEase = nullptr;
}

void TweenManager::SetEase(TweenId id, std::shared_ptr<const AnimationCurve> curve) {
    TweenCore* c = Live(id);
    if (c == nullptr) {
        return;
    }
    if (!curve) {
        Refuse("SetEase", "no animation curve was given");
        return;
    }
    c->easeSource = EaseSource::Curve;
    TweenExtras& extras = store_.Extras(id.slot);
    extras.curve = std::move(curve);
    extras.customEase = nullptr;
}

void TweenManager::SetEase(TweenId id, EaseFunction ease) {
    TweenCore* c = Live(id);
    if (c == nullptr) {
        return;
    }
    if (!ease) {
        Refuse("SetEase", "no ease function was given");
        return;
    }
    c->easeSource = EaseSource::Function;
    c->Set(EASE_FAILED, false);
    TweenExtras& extras = store_.Extras(id.slot);
    extras.customEase = std::move(ease);
    extras.curve.reset();
}

void TweenManager::SetLoops(TweenId id, int loops) {
    TweenCore* c = Live(id);
    if (c != nullptr) {
        SetLoops(id, loops, c->loopType);
    }
}

void TweenManager::SetLoops(TweenId id, int loops, LoopType loopType) {
    TweenCore* c = Live(id);
    if (c == nullptr) {
        return;
    }
    if (c->Has(NESTED)) {
        Refuse("SetLoops", "a tween in a sequence keeps the length it had when it was added");
        return;
    }
    if (loops < -1) {
        Refuse("SetLoops",
               fmt::format("{} loops: give -1 for endless loops or a count of at least 1", loops));
        return;
    }
    if (static_cast<int>(loopType) > static_cast<int>(LoopType::Incremental)) {
        Refuse("SetLoops", fmt::format("{} is no loop type", static_cast<int>(loopType)));
        return;
    }
    c->loops = loops == 0 ? 1 : loops;
    c->loopType = loopType;
}

void TweenManager::SetDelay(TweenId id, float delay) {
    TweenCore* c = Live(id);
    if (c == nullptr) {
        return;
    }
    if (c->Has(NESTED)) {
        Refuse("SetDelay", "a tween in a sequence keeps the length it had when it was added");
        return;
    }
    if (!IsTime(delay)) {
        Refuse("SetDelay", fmt::format("a delay must be a finite number of at least 0, not {}", delay));
        return;
    }
    store_.Extras(id.slot).delay = delay;
}

void TweenManager::SetKey(TweenId id, TweenKey key, std::shared_ptr<void> held, bool target) {
    TweenCore* c = Live(id);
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
    if (const Object* object = key.EngineObject()) {
        store_.Targets().Add(object, id.slot);
    } else {
        store_.Targets().Remove(id.slot);
    }
}

void TweenManager::SetId(TweenId id, TweenKey key, std::shared_ptr<void> held) {
    SetKey(id, key, std::move(held), false);
}

void TweenManager::SetTarget(TweenId id, TweenKey key, std::shared_ptr<void> held) {
    SetKey(id, key, std::move(held), true);
}

void TweenManager::SetAutoKill(TweenId id, bool autoKill) {
    if (TweenCore* c = Live(id)) {
        c->Set(AUTO_KILL, autoKill);
    }
}

void TweenManager::SetRecyclable(TweenId id, bool recyclable) {
    if (TweenCore* c = Live(id)) {
        c->Set(RECYCLABLE, recyclable);
    }
}

TweenCore* TweenManager::Unstarted(TweenId id, const char* operation) {
    TweenCore* c = Live(id);
    if (c == nullptr) {
        return nullptr;
    }
    if (c->type != TweenType::Tweener) {
        Refuse(operation, "it applies to tweens of one value, not to sequences");
        return nullptr;
    }
    if (c->Has(STARTED_UP)) {
        Refuse(operation, "the tween has started already");
        return nullptr;
    }
    return c;
}

void TweenManager::SetRelative(TweenId id, bool relative) {
    if (TweenCore* c = Unstarted(id, "SetRelative")) {
        c->Set(RELATIVE, relative);
    }
}

void TweenManager::SetSpeedBased(TweenId id, bool speedBased) {
    TweenCore* c = Unstarted(id, "SetSpeedBased");
    if (c == nullptr) {
        return;
    }
    if (c->Has(NESTED) && speedBased) {
        Refuse("SetSpeedBased", "a tween in a sequence needs a duration");
        return;
    }
    c->Set(SPEED_BASED, speedBased);
}

void TweenManager::SetUpdate(TweenId id, UpdateType type, bool independent) {
    TweenCore* c = Live(id);
    if (c == nullptr) {
        return;
    }
    if (c->Has(NESTED)) {
        Refuse("SetUpdate", "a tween in a sequence updates with its sequence");
        return;
    }
    if (static_cast<int>(type) > static_cast<int>(UpdateType::Manual)) {
        Refuse("SetUpdate", fmt::format("{} is no update type", static_cast<int>(type)));
        return;
    }
    c->Set(INDEPENDENT, independent);
    if (c->updateType == type) {
        return;
    }
    store_.Delist(id.slot, c->updateType);
    c->updateType = type;
    store_.Enlist(id.slot);
}

void TweenManager::SetTimeScale(TweenId id, float scale) {
    TweenCore* c = Live(id);
    if (c == nullptr) {
        return;
    }
    if (!IsTime(scale)) {
        Refuse("SetTimeScale",
               fmt::format("a time scale must be a finite number of at least 0, not {}", scale));
        return;
    }
    c->timeScale = scale;
}

void TweenManager::SetCallback(TweenId id, TweenEvent event, std::function<void()> callback) {
    TweenCore* c = Live(id);
    if (c == nullptr || event == TweenEvent::WaypointChange) {
        return;
    }
    const uint16_t bit = EventBit(event);
    c->callbacks = callback ? (c->callbacks | bit) : (c->callbacks & ~bit);
    store_.Extras(id.slot).callbacks.plain[static_cast<size_t>(event)] = std::move(callback);
}

void TweenManager::SetWaypointCallback(TweenId id, std::function<void(int)> callback) {
    TweenCore* c = Live(id);
    if (c == nullptr) {
        return;
    }
    const uint16_t bit = EventBit(TweenEvent::WaypointChange);
    c->callbacks = callback ? (c->callbacks | bit) : (c->callbacks & ~bit);
    store_.Extras(id.slot).callbacks.waypointChange = std::move(callback);
}

void TweenManager::SetAs(TweenId id, TweenId other) {
    TweenCore* c = Live(id);
    TweenCore* o = Live(other);
    if (c == nullptr || o == nullptr || id == other) {
        if (c != nullptr && o == nullptr) {
            Refuse("SetAs", "the tween to copy from is not alive");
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
    if (!c->Has(NESTED)) {
        c->loops = o->loops;
        c->loopType = o->loopType;
        to.delay = from.delay;
        SetUpdate(id, o->updateType, o->Has(INDEPENDENT));
    }
    c->timeScale = o->timeScale;
    c->Set(AUTO_KILL, o->Has(AUTO_KILL));
    c->Set(RECYCLABLE, o->Has(RECYCLABLE));
    if (c->type == TweenType::Tweener && !c->Has(STARTED_UP)) {
        c->Set(RELATIVE, o->Has(RELATIVE));
        c->Set(SPEED_BASED, o->Has(SPEED_BASED) && !c->Has(NESTED));
    }
    SetId(id, from.id, from.heldId);
    SetTarget(id, from.target, from.heldTarget);
    to.callbacks = from.callbacks;
    c->callbacks = o->callbacks;
}

void TweenManager::From(TweenId id, bool relative) {
    TweenCore* c = Unstarted(id, "From");
    if (c == nullptr) {
        return;
    }
    c->Set(RELATIVE, relative);
    c->Set(FROM, true);
    c->Set(STARTED_UP, true);
    if (!store_.Channels().StartFrom(c->valueKind, c->channel, relative)) {
        player_.Kill(id.slot, true);
        return;
    }
    if (c->Has(SPEED_BASED)) {
        const double speed = c->duration;
        c->duration = speed > 0 ? store_.Channels().Distance(c->valueKind, c->channel) / speed : 0;
    }
}

// Sequences.

TweenCore* TweenManager::OpenSequence(TweenId sequence, const char* operation) {
    TweenCore* s = Live(sequence);
    if (s == nullptr) {
        return nullptr;
    }
    if (s->type != TweenType::Sequence) {
        Refuse(operation, "it applies to sequences only");
        return nullptr;
    }
    if (s->Has(STARTED_UP) || s->Has(NESTED)) {
        Refuse(operation, "a sequence cannot change once it has started or joined another sequence");
        return nullptr;
    }
    return s;
}

bool TweenManager::Nestable(TweenId sequence, TweenId tween, double& length) {
    TweenCore* t = Live(tween);
    if (t == nullptr) {
        Refuse("to add to a sequence", "the tween is not alive");
        return false;
    }
    if (tween == sequence) {
        Refuse("to add to a sequence", "a sequence cannot hold itself");
        return false;
    }
    if (t->Has(NESTED)) {
        Refuse("to add to a sequence", "the tween is in a sequence already");
        return false;
    }
    if (t->Has(STARTED_UP) && !t->Has(FROM)) {
        Refuse("to add to a sequence", "the tween has started already");
        return false;
    }
    if (t->Has(SPEED_BASED)) {
        Debug::LogWarning(
            "A speed-based tween added to a sequence runs with its speed taken as its duration");
        t->Set(SPEED_BASED, false);
    }
    if (t->Infinite()) {
        Debug::LogWarning("A tween with endless loops added to a sequence runs one loop");
        t->loops = 1;
    }
    length = store_.Extras(tween.slot).delay + t->duration * t->loops;
    return true;
}

void TweenManager::Nest(TweenId sequence, TweenId tween) {
    TweenCore& t = store_.Core(tween.slot);
    store_.Delist(tween.slot, t.updateType);
    t.Set(NESTED, true);
    t.Set(PLAY_PENDING, false);
    t.Set(DELAY_DONE, true);
    store_.Extras(tween.slot).parent = static_cast<int32_t>(sequence.slot);
    store_.Core(sequence.slot).duration = store_.Extras(sequence.slot).timeline.Duration();
}

void TweenManager::Append(TweenId sequence, TweenId tween) {
    double length = 0;
    if (OpenSequence(sequence, "Append") != nullptr && Nestable(sequence, tween, length)) {
        store_.Extras(sequence.slot).timeline.Append(static_cast<int32_t>(tween.slot), length);
        Nest(sequence, tween);
    }
}

void TweenManager::Prepend(TweenId sequence, TweenId tween) {
    double length = 0;
    if (OpenSequence(sequence, "Prepend") != nullptr && Nestable(sequence, tween, length)) {
        store_.Extras(sequence.slot).timeline.Prepend(static_cast<int32_t>(tween.slot), length);
        Nest(sequence, tween);
    }
}

void TweenManager::Join(TweenId sequence, TweenId tween) {
    double length = 0;
    if (OpenSequence(sequence, "Join") != nullptr && Nestable(sequence, tween, length)) {
        store_.Extras(sequence.slot).timeline.Join(static_cast<int32_t>(tween.slot), length);
        Nest(sequence, tween);
    }
}

void TweenManager::Insert(TweenId sequence, float atPosition, TweenId tween) {
    double length = 0;
    if (OpenSequence(sequence, "Insert") == nullptr) {
        return;
    }
    if (!IsTime(atPosition)) {
        Refuse("Insert", fmt::format("a position must be a finite number of at least 0, not {}", atPosition));
        return;
    }
    if (Nestable(sequence, tween, length)) {
        store_.Extras(sequence.slot).timeline.Insert(atPosition, static_cast<int32_t>(tween.slot), length);
        Nest(sequence, tween);
    }
}

void TweenManager::AppendInterval(TweenId sequence, float interval) {
    TweenCore* s = OpenSequence(sequence, "AppendInterval");
    if (s == nullptr) {
        return;
    }
    if (!IsTime(interval)) {
        Refuse("AppendInterval",
               fmt::format("an interval must be a finite number of at least 0, not {}", interval));
        return;
    }
    store_.Extras(sequence.slot).timeline.AppendInterval(interval);
    s->duration = store_.Extras(sequence.slot).timeline.Duration();
}

void TweenManager::PrependInterval(TweenId sequence, float interval) {
    TweenCore* s = OpenSequence(sequence, "PrependInterval");
    if (s == nullptr) {
        return;
    }
    if (!IsTime(interval)) {
        Refuse("PrependInterval",
               fmt::format("an interval must be a finite number of at least 0, not {}", interval));
        return;
    }
    store_.Extras(sequence.slot).timeline.PrependInterval(interval);
    s->duration = store_.Extras(sequence.slot).timeline.Duration();
}

void TweenManager::AppendCallback(TweenId sequence, std::function<void()> callback) {
    TweenCore* s = OpenSequence(sequence, "AppendCallback");
    if (s == nullptr) {
        return;
    }
    if (!callback) {
        Refuse("AppendCallback", "no callback was given");
        return;
    }
    store_.Extras(sequence.slot).timeline.AppendCallback(std::move(callback));
}

void TweenManager::PrependCallback(TweenId sequence, std::function<void()> callback) {
    TweenCore* s = OpenSequence(sequence, "PrependCallback");
    if (s == nullptr) {
        return;
    }
    if (!callback) {
        Refuse("PrependCallback", "no callback was given");
        return;
    }
    store_.Extras(sequence.slot).timeline.PrependCallback(std::move(callback));
}

void TweenManager::InsertCallback(TweenId sequence, float atPosition, std::function<void()> callback) {
    TweenCore* s = OpenSequence(sequence, "InsertCallback");
    if (s == nullptr) {
        return;
    }
    if (!callback || !IsTime(atPosition)) {
        Refuse("InsertCallback", "it needs a callback and a position that is a finite number of at least 0");
        return;
    }
    store_.Extras(sequence.slot).timeline.InsertCallback(atPosition, std::move(callback));
    s->duration = store_.Extras(sequence.slot).timeline.Duration();
}

// Control.

TweenCore* TweenManager::TopLevel(TweenId id, const char* operation) {
    TweenCore* c = Live(id);
    if (c != nullptr && c->Has(NESTED)) {
        Refuse(operation, "a tween in a sequence is controlled through its sequence");
        return nullptr;
    }
    return c;
}

void TweenManager::StartPlaying(uint32_t slot) {
    TweenCore& c = store_.Core(slot);
    if (c.Has(PLAYING)) {
        return;
    }
    c.Set(PLAYING, true);
    if (c.Has(DELAY_DONE)) {
        player_.Report(slot, TweenEvent::Play);
    } else {
        c.Set(PLAY_PENDING, true);
    }
}

bool TweenManager::StopPlaying(uint32_t slot) {
    TweenCore& c = store_.Core(slot);
    if (!c.Has(PLAYING)) {
        return true;
    }
    c.Set(PLAYING, false);
    return player_.Report(slot, TweenEvent::Pause);
}

void TweenManager::Play(TweenId id) {
    TweenCore* c = TopLevel(id, "Play");
    if (c == nullptr) {
        return;
    }
    const bool atStart = player_.FullPosition(id.slot) <= 0 && !c->Has(COMPLETE);
    if (c->Has(BACKWARDS) ? atStart : c->Has(COMPLETE)) {
        return;  // nothing left to play in this direction
    }
    StartPlaying(id.slot);
}

void TweenManager::Pause(TweenId id) {
    if (TopLevel(id, "Pause") != nullptr) {
        StopPlaying(id.slot);
    }
}

void TweenManager::TogglePause(TweenId id) {
    TweenCore* c = TopLevel(id, "TogglePause");
    if (c == nullptr) {
        return;
    }
    if (c->Has(PLAYING)) {
        StopPlaying(id.slot);
    } else {
        Play(id);
    }
}

void TweenManager::PlayForward(TweenId id) {
    if (TweenCore* c = TopLevel(id, "PlayForward")) {
        c->Set(BACKWARDS, false);
        Play(id);
    }
}

void TweenManager::PlayBackwards(TweenId id) {
    if (TweenCore* c = TopLevel(id, "PlayBackwards")) {
        c->Set(BACKWARDS, true);
        Play(id);
    }
}

void TweenManager::Flip(TweenId id) {
    if (TweenCore* c = TopLevel(id, "Flip")) {
        c->Set(BACKWARDS, !c->Has(BACKWARDS));
    }
}

void TweenManager::Restart(TweenId id, bool includeDelay) {
    TweenCore* c = TopLevel(id, "Restart");
    if (c == nullptr) {
        return;
    }
    player_.Seek(id.slot, 0);
    if (includeDelay) {
        store_.Extras(id.slot).elapsedDelay = 0;
        c->Set(DELAY_DONE, false);
    }
    c->Set(BACKWARDS, false);
    StartPlaying(id.slot);
}

void TweenManager::Rewind(TweenId id, bool includeDelay) {
    TweenCore* c = TopLevel(id, "Rewind");
    if (c == nullptr) {
        return;
    }
    const bool moved = player_.FullPosition(id.slot) > 0 || c->Has(COMPLETE) || c->Has(STARTED);
    player_.Seek(id.slot, 0);
    if (includeDelay) {
        store_.Extras(id.slot).elapsedDelay = 0;
        c->Set(DELAY_DONE, false);
    }
    c->Set(BACKWARDS, false);
    if (moved && !player_.Report(id.slot, TweenEvent::Rewind)) {
        return;
    }
    StopPlaying(id.slot);
}

void TweenManager::Complete(TweenId id, bool withCallbacks) {
    if (TopLevel(id, "Complete") != nullptr) {
        player_.Complete(id.slot, withCallbacks);
    }
}

void TweenManager::Kill(TweenId id, bool complete) {
    if (TopLevel(id, "Kill") == nullptr) {
        return;
    }
    if (complete) {
        player_.Complete(id.slot, true);
    }
    player_.Kill(id.slot, true);
}

void TweenManager::Goto(TweenId id, float to, bool andPlay) {
    TweenCore* c = TopLevel(id, "Goto");
    if (c == nullptr) {
        return;
    }
    if (!std::isfinite(to)) {
        Refuse("Goto", "the position must be a finite number");
        return;
    }
    c->Set(DELAY_DONE, true);
    store_.Extras(id.slot).elapsedDelay = store_.Extras(id.slot).delay;
    player_.Seek(id.slot, std::max(0.0f, to));
    if (andPlay) {
        StartPlaying(id.slot);
    } else {
        StopPlaying(id.slot);
    }
}

// Queries.

bool TweenManager::IsActive(TweenId id) {
    return Live(id) != nullptr;
}

bool TweenManager::IsPlaying(TweenId id) {
    const TweenCore* c = Live(id);
    return c != nullptr && c->Has(PLAYING) && !c->Has(NESTED);
}

bool TweenManager::IsComplete(TweenId id) {
    const TweenCore* c = Live(id);
    return c != nullptr && c->Has(COMPLETE);
}

bool TweenManager::IsBackwards(TweenId id) {
    const TweenCore* c = Live(id);
    return c != nullptr && c->Has(BACKWARDS);
}

bool TweenManager::IsInitialized(TweenId id) {
    const TweenCore* c = Live(id);
    return c != nullptr && c->Has(STARTED_UP);
}

bool TweenManager::IsNested(TweenId id) {
    const TweenCore* c = Live(id);
    return c != nullptr && c->Has(NESTED);
}

float TweenManager::Duration(TweenId id, bool includeLoops) {
    const TweenCore* c = Live(id);
    if (c == nullptr) {
        return 0;
    }
    if (!includeLoops) {
        return static_cast<float>(c->duration);
    }
    return c->Infinite() ? std::numeric_limits<float>::infinity()
                         : static_cast<float>(c->duration * c->loops);
}

float TweenManager::Elapsed(TweenId id, bool includeLoops) {
    const TweenCore* c = Live(id);
    if (c == nullptr) {
        return 0;
    }
    if (includeLoops) {
        return static_cast<float>(player_.FullPosition(id.slot));
    }
    return static_cast<float>(c->Has(COMPLETE) ? c->duration : c->position);
}

float TweenManager::ElapsedPercentage(TweenId id, bool includeLoops) {
    const TweenCore* c = Live(id);
    if (c == nullptr) {
        return 0;
    }
    const float total = Duration(id, includeLoops);
    if (!(total > 0) || !std::isfinite(total)) {
        return c->Has(COMPLETE) ? 1.0f
                                : (total > 0 ? Elapsed(id, false) / static_cast<float>(c->duration) : 0.0f);
    }
    return Elapsed(id, includeLoops) / total;
}

float TweenManager::ElapsedDelay(TweenId id) {
    const TweenCore* c = Live(id);
    return c != nullptr ? static_cast<float>(store_.Extras(id.slot).elapsedDelay) : 0;
}

float TweenManager::Delay(TweenId id) {
    const TweenCore* c = Live(id);
    return c != nullptr ? static_cast<float>(store_.Extras(id.slot).delay) : 0;
}

int TweenManager::CompletedLoops(TweenId id) {
    const TweenCore* c = Live(id);
    return c != nullptr ? c->completedLoops : 0;
}

int TweenManager::Loops(TweenId id) {
    const TweenCore* c = Live(id);
    return c != nullptr ? c->loops : 0;
}

float TweenManager::TimeScale(TweenId id) {
    const TweenCore* c = Live(id);
    return c != nullptr ? c->timeScale : 0;
}

TweenType TweenManager::Type(TweenId id) {
    const TweenCore* c = Live(id);
    return c != nullptr ? c->type : TweenType::Tweener;
}

UpdateType TweenManager::UpdateTypeOf(TweenId id) {
    const TweenCore* c = Live(id);
    return c != nullptr ? c->updateType : defaults_.updateType;
}

// By id or target.

bool TweenManager::Matches(uint32_t slot, const TweenKey& key) {
    const TweenExtras& extras = store_.Extras(slot);
    return !key.IsNone() && (extras.id == key || extras.target == key);
}

template <typename F>
int TweenManager::ForEachMatch(const TweenKey& key, F&& f) {
    int count = 0;
    store_.ForEachTopLevel([&](uint32_t slot) {
        if (Matches(slot, key)) {
            f(store_.IdOf(slot));
            ++count;
        }
    });
    return count;
}

int TweenManager::Kill(TweenKey key, bool complete) {
    return ForEachMatch(key, [&](TweenId id) { Kill(id, complete); });
}

int TweenManager::Complete(TweenKey key, bool withCallbacks) {
    return ForEachMatch(key, [&](TweenId id) { Complete(id, withCallbacks); });
}

int TweenManager::Pause(TweenKey key) {
    return ForEachMatch(key, [&](TweenId id) { Pause(id); });
}

int TweenManager::Play(TweenKey key) {
    return ForEachMatch(key, [&](TweenId id) { Play(id); });
}

int TweenManager::Restart(TweenKey key, bool includeDelay) {
    return ForEachMatch(key, [&](TweenId id) { Restart(id, includeDelay); });
}

int TweenManager::Rewind(TweenKey key, bool includeDelay) {
    return ForEachMatch(key, [&](TweenId id) { Rewind(id, includeDelay); });
}

int TweenManager::PlayForward(TweenKey key) {
    return ForEachMatch(key, [&](TweenId id) { PlayForward(id); });
}

int TweenManager::PlayBackwards(TweenKey key) {
    return ForEachMatch(key, [&](TweenId id) { PlayBackwards(id); });
}

int TweenManager::TogglePause(TweenKey key) {
    return ForEachMatch(key, [&](TweenId id) { TogglePause(id); });
}

bool TweenManager::IsTweening(TweenKey key, bool alsoCheckIfPlaying) {
    bool found = false;
    ForEachMatch(key, [&](TweenId id) { found = found || !alsoCheckIfPlaying || IsPlaying(id); });
    return found;
}

int TweenManager::KillAll(bool complete) {
    int count = 0;
    store_.ForEachTopLevel([&](uint32_t slot) {
        Kill(store_.IdOf(slot), complete);
        ++count;
    });
    return count;
}

int TweenManager::CompleteAll(bool withCallbacks) {
    int count = 0;
    store_.ForEachTopLevel([&](uint32_t slot) {
        Complete(store_.IdOf(slot), withCallbacks);
        ++count;
    });
    return count;
}

int TweenManager::PauseAll() {
    int count = 0;
    store_.ForEachTopLevel([&](uint32_t slot) {
        Pause(store_.IdOf(slot));
        ++count;
    });
    return count;
}

int TweenManager::PlayAll() {
    int count = 0;
    store_.ForEachTopLevel([&](uint32_t slot) {
        Play(store_.IdOf(slot));
        ++count;
    });
    return count;
}

int TweenManager::TotalActiveTweens() {
    return static_cast<int>(store_.LiveTopLevelCount());
}

int TweenManager::TotalPlayingTweens() {
    int count = 0;
    store_.ForEachTopLevel([&](uint32_t slot) { count += store_.Core(slot).Has(PLAYING) ? 1 : 0; });
    return count;
}

// Frames.

void TweenManager::SetGlobalTimeScale(float scale) {
    if (!IsTime(scale)) {
        Refuse("time scale",
               fmt::format("a time scale must be a finite number of at least 0, not {}", scale));
        return;
    }
    timeScale_ = scale;
}

// A step inside one loop of a running tweener without callbacks: the common case, done without the
// player's bookkeeping.
bool TweenManager::FastStep(uint32_t slot, TweenCore& c, double step) {
    constexpr uint32_t need = DELAY_DONE | STARTED_UP | STARTED | PASS_OPENED;
    constexpr uint32_t deny = BACKWARDS | COMPLETE;
    if ((c.flags & (need | deny)) != need || c.callbacks != 0 || c.type != TweenType::Tweener ||
        c.easeSource != EaseSource::Standard) {
        return false;
    }
    const double next = c.position + step;
    if (!(next < c.duration)) {
        return false;
    }
    c.position = next;
    const int loop = c.completedLoops;
    const double rendered = c.loopType == LoopType::Yoyo && (loop & 1) != 0 ? c.duration - next : next;
    const float progress = Easing::Evaluate(c.ease, static_cast<float>(rendered),
                                            static_cast<float>(c.duration), c.overshoot, c.period);
    if (!store_.Channels().Apply(c.valueKind, c.channel, progress,
                                 c.loopType == LoopType::Incremental ? loop : 0)) {
        player_.Kill(slot, true);
    }
    return true;
}

void TweenManager::Update(UpdateType type, double dt, double unscaledDt) {
    if (!player_.Firing()) {
        store_.Compact(type);
    }
    if (type == UpdateType::Normal && Engine::CurrentOrNull() == nullptr) {
        ++manualFrame_;
    }
    const uint32_t frame = CurrentFrame();
    std::vector<TweenStore::Entry>& list = store_.List(type);
    const size_t count = list.size();
    constexpr uint32_t skip = KILLED | NESTED;
    for (size_t i = 0; i < count; ++i) {
        const TweenStore::Entry e = list[i];
        TweenCore& c = store_.Core(e.slot);
        if (c.serial != e.serial || (c.flags & skip) != 0 || !c.Has(PLAYING) || c.updateType != type) {
            continue;
        }
        if (c.bornFrame == frame && type != UpdateType::Manual) {
            continue;  // it began during this frame: its time starts with the next
        }
        const double step = (c.Has(INDEPENDENT) ? unscaledDt : dt) * timeScale_ * c.timeScale;
        if (!FastStep(e.slot, c, step)) {
            player_.Advance(e.slot, step);
        }
    }
}

std::shared_ptr<Tween> TweenManager::ScriptObject(TweenId id) {
    const TweenCore* c = Live(id);
    if (c == nullptr) {
        return std::make_shared<Tween>(id);
    }
    TweenExtras& extras = store_.Extras(id.slot);
    if (std::shared_ptr<Tween> held = extras.scriptHandle.lock()) {
        return held;
    }
    std::shared_ptr<Tween> made;
    if (c->type == TweenType::Sequence) {
        made = std::make_shared<Sequence>(id);
    } else {
        made = std::make_shared<Tweener>(id);
    }
    extras.scriptHandle = made;
    return made;
}

void TweenManager::OnObjectDestroyed(Object* object) {
    if (store_.Targets().Empty()) {
        return;
    }
    std::vector<uint32_t> slots;
    slots.swap(scratch_);  // a kill callback may destroy more objects: this call's list stays its own
    store_.Targets().Collect(object, slots);
    std::reverse(slots.begin(), slots.end());  // in the order the tweens took the object as target
    for (const uint32_t slot : slots) {
        player_.Kill(slot, true);
    }
    if (scratch_.empty()) {
        scratch_.swap(slots);
    }
}

}  // namespace Platform::Motion
