#include "platform/tween/tween_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/tween/tween_checks.h"

namespace Platform::Motion {

TweenCore* TweenController::TopLevel(TweenId id, const char* operation) {
    TweenCore* c = store_.Live(id);
    if (c != nullptr && c->Has(NESTED)) {
        TweenChecks::Refuse(operation, "a tween in a sequence is controlled through its sequence");
        return nullptr;
    }
    return c;
}

void TweenController::StartPlaying(uint32_t slot) {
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

bool TweenController::StopPlaying(uint32_t slot) {
    TweenCore& c = store_.Core(slot);
    if (!c.Has(PLAYING)) {
        return true;
    }
    c.Set(PLAYING, false);
    return player_.Report(slot, TweenEvent::Pause);
}

void TweenController::Play(TweenId id) {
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

void TweenController::Pause(TweenId id) {
    if (TopLevel(id, "Pause") != nullptr) {
        StopPlaying(id.slot);
    }
}

void TweenController::TogglePause(TweenId id) {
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

void TweenController::PlayForward(TweenId id) {
    if (TweenCore* c = TopLevel(id, "PlayForward")) {
        c->Set(BACKWARDS, false);
        Play(id);
    }
}

void TweenController::PlayBackwards(TweenId id) {
    if (TweenCore* c = TopLevel(id, "PlayBackwards")) {
        c->Set(BACKWARDS, true);
        Play(id);
    }
}

void TweenController::Flip(TweenId id) {
    if (TweenCore* c = TopLevel(id, "Flip")) {
        c->Set(BACKWARDS, !c->Has(BACKWARDS));
    }
}

void TweenController::Restart(TweenId id, bool includeDelay) {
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

void TweenController::Rewind(TweenId id, bool includeDelay) {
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

void TweenController::Complete(TweenId id, bool withCallbacks) {
    if (TopLevel(id, "Complete") != nullptr) {
        player_.Complete(id.slot, withCallbacks);
    }
}

void TweenController::Kill(TweenId id, bool complete) {
    if (TopLevel(id, "Kill") == nullptr) {
        return;
    }
    if (complete) {
        player_.Complete(id.slot, true);
    }
    player_.Kill(id.slot, true);
}

void TweenController::Goto(TweenId id, float to, bool andPlay) {
    TweenCore* c = TopLevel(id, "Goto");
    if (c == nullptr) {
        return;
    }
    if (!std::isfinite(to)) {
        TweenChecks::Refuse("Goto", "the position must be a finite number");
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

bool TweenController::Matches(uint32_t slot, const TweenKey& key) {
    const TweenExtras& extras = store_.Extras(slot);
    return !key.IsNone() && (extras.id == key || extras.target == key);
}

template <typename F>
int TweenController::ForEachMatch(const TweenKey& key, F&& f) {
    int count = 0;
    store_.ForEachTopLevel([&](uint32_t slot) {
        if (Matches(slot, key)) {
            f(store_.IdOf(slot));
            ++count;
        }
    });
    return count;
}

int TweenController::Kill(TweenKey key, bool complete) {
    return ForEachMatch(key, [&](TweenId id) { Kill(id, complete); });
}

int TweenController::Complete(TweenKey key, bool withCallbacks) {
    return ForEachMatch(key, [&](TweenId id) { Complete(id, withCallbacks); });
}

int TweenController::Pause(TweenKey key) {
    return ForEachMatch(key, [&](TweenId id) { Pause(id); });
}

int TweenController::Play(TweenKey key) {
    return ForEachMatch(key, [&](TweenId id) { Play(id); });
}

int TweenController::Restart(TweenKey key, bool includeDelay) {
    return ForEachMatch(key, [&](TweenId id) { Restart(id, includeDelay); });
}

int TweenController::Rewind(TweenKey key, bool includeDelay) {
    return ForEachMatch(key, [&](TweenId id) { Rewind(id, includeDelay); });
}

int TweenController::PlayForward(TweenKey key) {
    return ForEachMatch(key, [&](TweenId id) { PlayForward(id); });
}

int TweenController::PlayBackwards(TweenKey key) {
    return ForEachMatch(key, [&](TweenId id) { PlayBackwards(id); });
}

int TweenController::TogglePause(TweenKey key) {
    return ForEachMatch(key, [&](TweenId id) { TogglePause(id); });
}

bool TweenController::IsTweening(TweenKey key, bool alsoCheckIfPlaying) {
    bool found = false;
    ForEachMatch(key, [&](TweenId id) {
        const TweenCore* c = store_.Live(id);
        found = found || !alsoCheckIfPlaying || (c != nullptr && c->Has(PLAYING));
    });
    return found;
}

int TweenController::KillAll(bool complete) {
    int count = 0;
    store_.ForEachTopLevel([&](uint32_t slot) {
        Kill(store_.IdOf(slot), complete);
        ++count;
    });
    return count;
}

int TweenController::CompleteAll(bool withCallbacks) {
    int count = 0;
    store_.ForEachTopLevel([&](uint32_t slot) {
        Complete(store_.IdOf(slot), withCallbacks);
        ++count;
    });
    return count;
}

int TweenController::PauseAll() {
    int count = 0;
    store_.ForEachTopLevel([&](uint32_t slot) {
        Pause(store_.IdOf(slot));
        ++count;
    });
    return count;
}

int TweenController::PlayAll() {
    int count = 0;
    store_.ForEachTopLevel([&](uint32_t slot) {
        Play(store_.IdOf(slot));
        ++count;
    });
    return count;
}

int TweenController::TotalActiveTweens() {
    return static_cast<int>(store_.LiveTopLevelCount());
}

int TweenController::TotalPlayingTweens() {
    int count = 0;
    store_.ForEachTopLevel([&](uint32_t slot) { count += store_.Core(slot).Has(PLAYING) ? 1 : 0; });
    return count;
}

}  // namespace Platform::Motion
