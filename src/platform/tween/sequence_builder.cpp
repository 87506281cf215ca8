/*
 * Edits sequence timelines held in the tween store. An edit first has OpenSequence accept the
 * sequence, then checks its other arguments, then changes the timeline, and last copies the
 * timeline's length into the sequence's duration where that can have changed. A refused edit
 * returns before the timeline is touched. Adding a tween goes through Nestable, which vets it and
 * measures its length, and Nest, which hands it over to the sequence; Nest must follow the
 * timeline change because it reads the new length.
 */
#include "platform/tween/sequence_builder.h"

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/tween/tween_checks.h"

namespace Platform::Motion {

// Returns the sequence's record if it may still be edited, otherwise null; callers must stop on
// null.
TweenCore* SequenceBuilder::OpenSequence(TweenId sequence, const char* operation) {
    TweenCore* s = store_.Live(sequence);
    if (s == nullptr) {
        return nullptr;
    }
    if (s->type != TweenType::Sequence) {
        TweenChecks::Refuse(operation, "it applies to sequences only");
        return nullptr;
    }
    // A parent timeline was given this sequence's length when it was nested, so a later change
    // would leave the two disagreeing.
    if (s->Has(STARTED_UP) || s->Has(NESTED)) {
        TweenChecks::Refuse(operation,
                            "a sequence cannot change once it has started or joined another sequence");
        return nullptr;
    }
    return s;
}

// Sets `length` only when it returns true. It can also alter the tween (speed-based flag, endless
// loops), so callers run it after every other check; otherwise a refused edit could still change
// the tween.
bool SequenceBuilder::Nestable(TweenId sequence, TweenId tween, double& length) {
    TweenCore* t = store_.Live(tween);
    if (t == nullptr) {
        TweenChecks::Refuse("to add to a sequence", "the tween is not alive");
        return false;
    }
    // Longer cycles need no test here: once A sits in B, adding B to A is refused by OpenSequence
    // because A is nested.
    if (tween == sequence) {
        TweenChecks::Refuse("to add to a sequence", "a sequence cannot hold itself");
        return false;
    }
    if (t->Has(NESTED)) {
        TweenChecks::Refuse("to add to a sequence", "the tween is in a sequence already");
        return false;
    }
    // A started tween is turned away unless it has the FROM flag, which lets it in even after its
    // start-up.
    if (t->Has(STARTED_UP) && !t->Has(FROM)) {
        TweenChecks::Refuse("to add to a sequence", "the tween has started already");
        return false;
    }
    // The stored number is kept without conversion: a speed of 5 becomes a duration of 5 seconds.
    if (t->Has(SPEED_BASED)) {
        Debug::LogWarning(
            "A speed-based tween added to a sequence runs with its speed taken as its duration");
        t->Set(SPEED_BASED, false);
    }
    // Must come before the length is computed, since an endless tween has no finite length to
    // place on a timeline.
    if (t->Infinite()) {
        Debug::LogWarning("A tween with endless loops added to a sequence runs one loop");
        t->loops = 1;
    }
    // The delay counts once and the loops multiply only the duration: a delay of 0.5 with 3 loops
    // of 2 seconds takes 6.5.
    length = store_.Extras(tween.slot).delay + t->duration * t->loops;
    return true;
}

void SequenceBuilder::Nest(TweenId sequence, TweenId tween) {
    TweenCore& t = store_.Core(tween.slot);
    // Left on its update list, the tween would be advanced by both the list and its sequence.
    store_.Delist(tween.slot, t.updateType);
    t.Set(NESTED, true);
    t.Set(PLAY_PENDING, false);
    // The delay is already part of the length placed on the timeline, so it is marked as served to
    // avoid waiting for it twice.
    t.Set(DELAY_DONE, true);
    store_.Extras(tween.slot).parent = static_cast<int32_t>(sequence.slot);
    store_.Core(sequence.slot).duration = store_.Extras(sequence.slot).timeline.Duration();
}

void SequenceBuilder::Append(TweenId sequence, TweenId tween) {
    double length = 0;
    // The order of the two tests matters: a sequence that cannot be edited stops here before
    // Nestable can alter the tween.
    if (OpenSequence(sequence, "Append") != nullptr && Nestable(sequence, tween, length)) {
        store_.Extras(sequence.slot).timeline.Append(static_cast<int32_t>(tween.slot), length);
        Nest(sequence, tween);
    }
}

void SequenceBuilder::Prepend(TweenId sequence, TweenId tween) {
    double length = 0;
    if (OpenSequence(sequence, "Prepend") != nullptr && Nestable(sequence, tween, length)) {
        store_.Extras(sequence.slot).timeline.Prepend(static_cast<int32_t>(tween.slot), length);
        Nest(sequence, tween);
    }
}

void SequenceBuilder::Join(TweenId sequence, TweenId tween) {
    double length = 0;
    if (OpenSequence(sequence, "Join") != nullptr && Nestable(sequence, tween, length)) {
        store_.Extras(sequence.slot).timeline.Join(static_cast<int32_t>(tween.slot), length);
        Nest(sequence, tween);
    }
}

void SequenceBuilder::Insert(TweenId sequence, float atPosition, TweenId tween) {
    double length = 0;
    if (OpenSequence(sequence, "Insert") == nullptr) {
        return;
    }
    // Checked ahead of Nestable so that a bad position leaves the tween as it was.
    if (!TweenChecks::IsTime(atPosition)) {
        TweenChecks::Refuse(
            "Insert", fmt::format("a position must be a finite number of at least 0, not {}", atPosition));
        return;
    }
    if (Nestable(sequence, tween, length)) {
        store_.Extras(sequence.slot).timeline.Insert(atPosition, static_cast<int32_t>(tween.slot), length);
        Nest(sequence, tween);
    }
}

void SequenceBuilder::AppendInterval(TweenId sequence, float interval) {
    TweenCore* s = OpenSequence(sequence, "AppendInterval");
    if (s == nullptr) {
        return;
    }
    if (!TweenChecks::IsTime(interval)) {
        TweenChecks::Refuse(
            "AppendInterval",
            fmt::format("an interval must be a finite number of at least 0, not {}", interval));
        return;
    }
    store_.Extras(sequence.slot).timeline.AppendInterval(interval);
    // No tween is nested here, so the duration that Nest would refresh is updated by hand.
    s->duration = store_.Extras(sequence.slot).timeline.Duration();
}

void SequenceBuilder::PrependInterval(TweenId sequence, float interval) {
    TweenCore* s = OpenSequence(sequence, "PrependInterval");
    if (s == nullptr) {
        return;
    }
    if (!TweenChecks::IsTime(interval)) {
        TweenChecks::Refuse(
            "PrependInterval",
            fmt::format("an interval must be a finite number of at least 0, not {}", interval));
        return;
    }
    store_.Extras(sequence.slot).timeline.PrependInterval(interval);
    s->duration = store_.Extras(sequence.slot).timeline.Duration();
}

void SequenceBuilder::AppendCallback(TweenId sequence, std::function<void()> callback) {
    TweenCore* s = OpenSequence(sequence, "AppendCallback");
    if (s == nullptr) {
        return;
    }
    // Calling an empty std::function throws, so it is refused now and not in the middle of
    // playback.
    if (!callback) {
        TweenChecks::Refuse("AppendCallback", "no callback was given");
        return;
    }
    // The duration is not read back, as a callback at either end takes no time of its own.
    store_.Extras(sequence.slot).timeline.AppendCallback(std::move(callback));
}

void SequenceBuilder::PrependCallback(TweenId sequence, std::function<void()> callback) {
    TweenCore* s = OpenSequence(sequence, "PrependCallback");
    if (s == nullptr) {
        return;
    }
    if (!callback) {
        TweenChecks::Refuse("PrependCallback", "no callback was given");
        return;
    }
    store_.Extras(sequence.slot).timeline.PrependCallback(std::move(callback));
}

void SequenceBuilder::InsertCallback(TweenId sequence, float atPosition, std::function<void()> callback) {
    TweenCore* s = OpenSequence(sequence, "InsertCallback");
    if (s == nullptr) {
        return;
    }
    if (!callback || !TweenChecks::IsTime(atPosition)) {
        TweenChecks::Refuse("InsertCallback",
                            "it needs a callback and a position that is a finite number of at least 0");
        return;
    }
    store_.Extras(sequence.slot).timeline.InsertCallback(atPosition, std::move(callback));
    // Unlike an appended callback, this one may lie past the current end, say at 5 in a sequence
    // of 3 seconds, so the duration is read again.
    s->duration = store_.Extras(sequence.slot).timeline.Duration();
}

}  // namespace Platform::Motion
