/*
 * Answers questions about a tween without changing it. Each query resolves its handle through the
 * store first, and the rest of it runs only when a live core came back, because the later reads of
 * the extras and the player go by bare slot number. Loop-aware answers build on each other: the
 * percentage divides Elapsed by Duration, so both must treat includeLoops alike.
 */
#include "platform/tween/tween_queries.h"

#include <cmath>
#include <limits>

namespace Platform::Motion {

bool TweenQueries::IsActive(TweenId id) {
    return store_.Live(id) != nullptr;
}

bool TweenQueries::IsPlaying(TweenId id) {
    const TweenCore* c = store_.Live(id);
    // A nested tween is moved by its sequence, so it does not count as playing even with its
    // PLAYING flag set.
    return c != nullptr && c->Has(PLAYING) && !c->Has(NESTED);
}

bool TweenQueries::IsComplete(TweenId id) {
    const TweenCore* c = store_.Live(id);
    return c != nullptr && c->Has(COMPLETE);
}

bool TweenQueries::IsBackwards(TweenId id) {
    const TweenCore* c = store_.Live(id);
    return c != nullptr && c->Has(BACKWARDS);
}

bool TweenQueries::IsInitialized(TweenId id) {
    const TweenCore* c = store_.Live(id);
    return c != nullptr && c->Has(STARTED_UP);
}

bool TweenQueries::IsNested(TweenId id) {
    const TweenCore* c = store_.Live(id);
    return c != nullptr && c->Has(NESTED);
}

float TweenQueries::Duration(TweenId id, bool includeLoops) {
    const TweenCore* c = store_.Live(id);
    if (c == nullptr) {
        return 0;
    }
    if (!includeLoops) {
        return static_cast<float>(c->duration);
    }
    // Three loops of 0.5 seconds give 1.5; an endless tween gives infinity, which callers must
    // expect before doing arithmetic with it.
    return c->Infinite() ? std::numeric_limits<float>::infinity()
                         : static_cast<float>(c->duration * c->loops);
}

float TweenQueries::Elapsed(TweenId id, bool includeLoops) {
    const TweenCore* c = store_.Live(id);
    if (c == nullptr) {
        return 0;
    }
    if (includeLoops) {
        return static_cast<float>(player_.FullPosition(id.slot));
    }
    // A completed tween reports its whole duration here, whatever its stored position says.
    return static_cast<float>(c->Has(COMPLETE) ? c->duration : c->position);
}

float TweenQueries::ElapsedPercentage(TweenId id, bool includeLoops) {
    const TweenCore* c = store_.Live(id);
    if (c == nullptr) {
        return 0;
    }
    const float total = Duration(id, includeLoops);
    // Written as a negation so that NaN lands here too. A total of zero gives 1 when complete and
    // 0 otherwise. An endless tween has no overall share, so it reports the share of its current
    // loop: 0.5 seconds into a 2-second loop gives 0.25.
    if (!(total > 0) || !std::isfinite(total)) {
        return c->Has(COMPLETE) ? 1.0f
                                : (total > 0 ? Elapsed(id, false) / static_cast<float>(c->duration) : 0.0f);
    }
    return Elapsed(id, includeLoops) / total;
}

float TweenQueries::ElapsedDelay(TweenId id) {
    const TweenCore* c = store_.Live(id);
    return c != nullptr ? static_cast<float>(store_.Extras(id.slot).elapsedDelay) : 0;
}

float TweenQueries::Delay(TweenId id) {
    const TweenCore* c = store_.Live(id);
    return c != nullptr ? static_cast<float>(store_.Extras(id.slot).delay) : 0;
}

int TweenQueries::CompletedLoops(TweenId id) {
    const TweenCore* c = store_.Live(id);
    return c != nullptr ? c->completedLoops : 0;
}

int TweenQueries::Loops(TweenId id) {
    const TweenCore* c = store_.Live(id);
    return c != nullptr ? c->loops : 0;
}

float TweenQueries::TimeScale(TweenId id) {
    const TweenCore* c = store_.Live(id);
    return c != nullptr ? c->timeScale : 0;
}

TweenType TweenQueries::Type(TweenId id) {
    const TweenCore* c = store_.Live(id);
    // Tweener is also the answer for a stale handle, so it does not prove that the tween exists.
    return c != nullptr ? c->type : TweenType::Tweener;
}

UpdateType TweenQueries::UpdateTypeOf(TweenId id) {
    const TweenCore* c = store_.Live(id);
    return c != nullptr ? c->updateType : defaults_.updateType;
}

}  // namespace Platform::Motion
