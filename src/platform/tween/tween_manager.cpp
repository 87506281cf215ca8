#include "platform/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/tween/easing.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween_checks.h"
#include "platform/tween/tween_driver.h"
#include "platform/tween/tweener.h"

namespace Platform::Motion {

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
    if (!TweenChecks::IsTime(duration)) {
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

// Frames.

void TweenManager::SetGlobalTimeScale(float scale) {
    if (!TweenChecks::IsTime(scale)) {
        TweenChecks::Refuse("time scale",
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
    TweenCore* c = store_.Live(id);
    if (c == nullptr) {
        return std::make_shared<Tween>(id);
    }
    TweenExtras& extras = store_.Extras(id.slot);
    if (std::shared_ptr<Tween> held = extras.scriptHandle.lock()) {
        return held;
    }
    c->Set(SCRIPTED, true);
    std::shared_ptr<Tween> made;
    if (c->type == TweenType::Sequence) {
        made = std::make_shared<Sequence>(id);
    } else {
        made = std::make_shared<Tweener>(id);
    }
    extras.scriptHandle = made;
    return made;
}

void TweenManager::KillScriptTweens() {
    store_.ForEachLive([&](uint32_t slot) {
        if (store_.Core(slot).Has(SCRIPTED)) {
            player_.Kill(slot, false);
        }
    });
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
