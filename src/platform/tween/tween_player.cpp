/*
 * Moves tweens through time and turns each position into values and events. Advance handles a
 * frame, Complete jumps to the end and Seek places a tween silently; the first two go through
 * MoveTo, or MoveZero when the duration is 0. Those walk loop by loop, render each stretch through
 * RenderSegment and close with Finish, which fires the final events and may kill or pause. For a
 * sequence, rendering recurses into its children through the same moves. Callbacks may kill or
 * move the very tween being processed, so each move carries a token that is checked after
 * callbacks, and a false result means stop touching it.
 */
#include "platform/tween/tween_player.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "platform/engine/debug.h"
#include "platform/tween/easing.h"

namespace Platform::Motion {
namespace {

// Stands in for the end of a tween with infinite loops, so the same clamping works with and
// without an end.
constexpr double INFINITE_END = std::numeric_limits<double>::infinity();

}  // namespace

// Starts a move and returns its token. Raising moveEpoch makes StillOn fail for a move already
// under way on this slot, so an outer move stops once a callback has started a newer one.
TweenPlayer::Move TweenPlayer::Begin(uint32_t slot) {
    TweenCore& c = store_.Core(slot);
    return {slot, c.serial, ++c.moveEpoch};
}

// The serial tells whether the slot still holds the same tween, and the epoch whether this is
// still its latest move.
bool TweenPlayer::StillOn(const Move& m) {
    const TweenCore& c = store_.Core(m.slot);
    return c.serial == m.serial && !c.Has(KILLED) && c.moveEpoch == m.epoch;
}

// Unlike Fire, this ignores the epoch: it asks only whether the tween survived the callback, not
// whether the callback moved it.
bool TweenPlayer::Report(uint32_t slot, TweenEvent event) {
    const uint32_t serial = store_.Core(slot).serial;
    reporter_.Fire(slot, event);
    const TweenCore& c = store_.Core(slot);
    return c.serial == serial && !c.Has(KILLED);
}

bool TweenPlayer::Fire(const Move& m, TweenEvent event) {
    reporter_.Fire(m.slot, event);
    return StillOn(m);
}

// Steps one waypoint at a time so that none is passed over: from 1 to 4 it reports 2, 3 and 4, and
// from 4 to 1 it reports 3, 2 and 1.
bool TweenPlayer::FireWaypoints(const Move& m, int reached) {
    PathChannel& path = store_.Channels().Path(store_.Core(m.slot).channel);
    while (path.lastWaypoint != reached) {
        const int next = path.lastWaypoint < reached ? path.lastWaypoint + 1 : path.lastWaypoint - 1;
        // Stored before the callback, so a move started from inside it continues from this
        // waypoint instead of reporting it twice.
        path.lastWaypoint = next;
        reporter_.FireWaypoint(m.slot, next);
        if (!StillOn(m)) {
            return false;
        }
    }
    return true;
}

// Time since the start across loops, without the delay: 3 finished loops of 2 seconds and a
// position of 0.5 give 6.5. A finished loop is stored as a higher count with position 0.
double TweenPlayer::FullPosition(uint32_t slot) {
    const TweenCore& c = store_.Core(slot);
    return c.completedLoops * c.duration + c.position;
}

// Marks the tween and, for a sequence, its children as killed. The flag is set before the Kill
// event, so a callback that kills the same tween again returns at once and the event is fired a
// single time.
void TweenPlayer::Kill(uint32_t slot, bool report) {
    TweenCore& c = store_.Core(slot);
    if (c.serial == 0 || c.Has(KILLED)) {
        return;
    }
    c.Set(KILLED, true);
    c.Set(PLAYING, false);
    ++c.moveEpoch;
    store_.Targets().Remove(slot);
    // Nested tweens do not mark the update list dirty; the sequence that holds them does so for
    // itself.
    if (!c.Has(NESTED)) {
        store_.MarkDirty(c.updateType);
    }
    if (report) {
        reporter_.Fire(slot, TweenEvent::Kill);
    }
    const std::vector<SequenceItem>& items = store_.Extras(slot).timeline.Items();
    for (const SequenceItem& item : items) {
        if (!item.IsCallback()) {
            Kill(static_cast<uint32_t>(item.slot), report);
        }
    }
}

// Runs once, just before the first movement, so the start value is read after the delay. Callers
// must run it before they use the duration, which can change here, and must stop if it returns
// false, as the tween has then been killed.
bool TweenPlayer::Startup(uint32_t slot) {
    TweenCore& c = store_.Core(slot);
    if (c.Has(STARTED_UP)) {
        return true;
    }
    c.Set(STARTED_UP, true);
    if (c.type == TweenType::Sequence) {
        return true;
    }
    if (!store_.Channels().Start(c.valueKind, c.channel, c.Has(RELATIVE))) {
        Kill(slot, true);
        return false;
    }
    // Until now the duration field held a speed in units per second: a speed of 5 over a distance
    // of 20 becomes 4 seconds. A speed of 0 or less, or a distance that is not finite, gives 0,
    // which callers handle through MoveZero.
    if (c.Has(SPEED_BASED)) {
        const double speed = c.duration;
        const double distance = store_.Channels().Distance(c.valueKind, c.channel);
        c.duration = speed > 0 && std::isfinite(distance) ? distance / speed : 0;
    }
    return true;
}

void TweenPlayer::Advance(uint32_t slot, double dt) {
    TweenCore& c = store_.Core(slot);
    if (!c.Has(DELAY_DONE)) {
        TweenExtras& e = store_.Extras(slot);
        e.elapsedDelay += dt;
        if (e.elapsedDelay < e.delay) {
            return;
        }
        // The time left over after the delay goes into the movement, so nothing is lost to frame
        // boundaries: with a delay of 1, 0.9 elapsed and a step of 0.25, the tween moves by 0.15.
        dt = e.elapsedDelay - e.delay;
        e.elapsedDelay = e.delay;
        c.Set(DELAY_DONE, true);
    }
    if (c.Has(PLAY_PENDING)) {
        c.Set(PLAY_PENDING, false);
        // The Play event waits for the delay to end. Its callback may kill or pause the tween, and
        // either ends this step.
        if (!Report(slot, TweenEvent::Play) || !c.Has(PLAYING)) {
            return;
        }
    }
    if (!Startup(slot)) {
        return;
    }
    const bool forward = !c.Has(BACKWARDS);
    const Mode mode{true, true};
    if (c.duration <= 0) {
        // An infinite tween of no duration runs one loop per step, since it could otherwise use up
        // the whole pass budget every frame.
        MoveZero(slot, forward, c.Infinite() ? 1 : MAX_PASSES, false, mode);
        return;
    }
    const double full = FullPosition(slot);
    MoveTo(slot, forward ? full + dt : full - dt, forward, mode);
}

// Jumps to the end from wherever the tween is, skipping what is left of the delay. Mode's second
// field is false here, so no Update event is fired, while `report` governs the others.
void TweenPlayer::Complete(uint32_t slot, bool report) {
    TweenCore& c = store_.Core(slot);
    if (c.Has(COMPLETE)) {
        return;
    }
    c.Set(DELAY_DONE, true);
    c.Set(PLAY_PENDING, false);
    store_.Extras(slot).elapsedDelay = store_.Extras(slot).delay;
    if (!Startup(slot)) {
        return;
    }
    if (c.Infinite()) {
        // An infinite tween has no end, so it is given one: the end of its current loop. With 4
        // loops done, loops becomes 5.
        c.loops = c.completedLoops + 1;
    }
    const Mode mode{report, false};
    if (c.duration <= 0) {
        MoveZero(slot, true, MAX_PASSES, true, mode);
        return;
    }
    // Loops beyond what one move passes go by without their callbacks.
    if (c.loops - c.completedLoops > MAX_PASSES) {
        Seek(slot, (c.loops - MAX_PASSES) * c.duration);
    }
    MoveTo(slot, c.loops * c.duration, true, mode);
}

// Moves to `target`, a time counted across loops, in one direction only: the target is clamped so
// a forward move never goes back and a backward move never goes ahead. The duration must be above
// 0 and Startup already done. Returns false if the tween was killed or taken over by another move.
bool TweenPlayer::MoveTo(uint32_t slot, double target, bool forward, Mode mode) {
    const Move m = Begin(slot);
    TweenCore& c = store_.Core(slot);
    const double full = FullPosition(slot);
    if (forward) {
        const double end = c.Infinite() ? INFINITE_END : c.loops * c.duration;
        // The upper bound is at least `full`, because std::clamp needs ordered bounds and the
        // position may already lie at or past the end.
        target = std::clamp(target, full, std::max(end, full));
        const bool wasComplete = c.Has(COMPLETE);
        if (!c.Has(STARTED)) {
            c.Set(STARTED, true);
            if (mode.report && !Fire(m, TweenEvent::Start)) {
                return false;
            }
        }
        bool stepPending = false;
        if (!MoveForward(m, target, mode, stepPending)) {
            return false;
        }
        // Comparing with wasComplete keeps the Complete event from firing again when a finished
        // tween is moved forward once more.
        return Finish(m, mode, stepPending, c.Has(COMPLETE) && !wasComplete, false);
    }
    target = std::clamp(target, 0.0, full);
    if (target >= full) {
        if (!Finish(m, mode, false, false, false)) {
            return false;
        }
        // Played backwards from its start, the tween has nowhere to go: it stops there as a rewind would,
        // rather than staying "playing" for good.
        if (full <= 0 && c.Has(BACKWARDS) && c.Has(PLAYING) && !c.Has(NESTED)) {
            c.Set(PLAYING, false);
            return Fire(m, TweenEvent::Pause);
        }
        return true;
    }
    if (!MoveBackward(m, target, mode)) {
        return false;
    }
    const bool rewound = FullPosition(slot) <= 0;
    if (rewound) {
        // Back at the very start, the tween counts as not started, so playing it forward fires
        // Start again.
        c.Set(STARTED, false);
    }
    return Finish(m, mode, false, false, rewound);
}

bool TweenPlayer::OpenPass(const Move& m, int loop, Mode mode, bool& stepPending) {
    // The StepComplete of the previous loop is held back until the next one opens, so it comes
    // after that loop's last values and before the new loop's first. The one for the last loop of
    // a move is fired by Finish, after Update.
    if (stepPending) {
        stepPending = false;
        if (mode.report && !Fire(m, TweenEvent::StepComplete)) {
            return false;
        }
    }
    TweenCore& c = store_.Core(m.slot);
    c.Set(PASS_OPENED, true);
    // A sequence that restarts needs its children back at their beginnings. In a Yoyo sequence the
    // next loop runs back from where the children already are.
    if (loop > 0 && c.type == TweenType::Sequence && c.loopType != LoopType::Yoyo) {
        ResetChildren(m.slot);
    }
    return true;
}

// Walks loop by loop to `target`. With a duration of 2 and 3 loops, going from 1.5 to 4.5 renders
// 1.5 to 2 in loop 0, 0 to 2 in loop 1 and 0 to 0.5 in loop 2, leaving 2 completed loops and
// position 0.5.
bool TweenPlayer::MoveForward(const Move& m, double target, Mode mode, bool& stepPending) {
    TweenCore& c = store_.Core(m.slot);
    const double d = c.duration;
    const bool toEnd = !c.Infinite() && target >= c.loops * d;
    for (int passes = 0;;) {
        if (!c.Infinite() && c.completedLoops >= c.loops) {
            c.Set(COMPLETE, true);
            return true;
        }
        const int k = c.completedLoops;
        const bool opening = !c.Has(PASS_OPENED);
        if (opening && !OpenPass(m, k, mode, stepPending)) {
            return false;
        }
        // The last loop of a move to the end ends exactly, whatever rounding loops * duration had.
        const double segEnd = toEnd && k == c.loops - 1 ? d : std::min(target - k * d, d);
        if (!RenderSegment(m, k, c.position, segEnd, true, opening, mode)) {
            return false;
        }
        if (segEnd < d) {
            c.position = std::max(segEnd, c.position);
            return true;
        }
        // The loop count is raised after rendering, as callbacks fired during it should still see
        // the loop they belong to.
        c.completedLoops = k + 1;
        c.position = 0;
        c.Set(PASS_OPENED, false);
        stepPending = true;
        if (!c.Infinite() && c.completedLoops >= c.loops) {
            c.Set(COMPLETE, true);
            return true;
        }
        // MAX_PASSES limits how many loops one move works through, so a tiny duration cannot stall
        // a frame. The move then rests on a loop boundary and the remaining time is dropped.
        if (c.completedLoops * d >= target || ++passes >= MAX_PASSES) {
            return true;
        }
    }
}

bool TweenPlayer::MoveBackward(const Move& m, double target, Mode mode) {
    TweenCore& c = store_.Core(m.slot);
    const double d = c.duration;
    for (int passes = 0;;) {
        // Position 0 of loop k is the same moment as the end of loop k - 1, so the move steps into
        // that loop first. With 3 loops of 2 seconds finished, going back to 3 renders 2 to 0 in
        // loop 2, then 2 to 1 in loop 1.
        if (c.position <= 0) {
            if (c.completedLoops == 0) {
                return true;
            }
            c.completedLoops -= 1;
            c.position = d;
            c.Set(COMPLETE, false);
            c.Set(PASS_OPENED, false);
        }
        const int k = c.completedLoops;
        const bool opening = !c.Has(PASS_OPENED);
        c.Set(PASS_OPENED, true);
        const double segEnd = std::max(target - k * d, 0.0);
        if (!RenderSegment(m, k, c.position, segEnd, false, opening, mode)) {
            return false;
        }
        c.position = segEnd;
        if (segEnd <= 0 && k == 0) {
            c.Set(PASS_OPENED, false);  // the next forward move opens the first loop again
        }
        if (segEnd > 0 || k == 0 || target >= k * d || ++passes >= MAX_PASSES) {
            return true;
        }
    }
}

// Moves a tween of no duration, where time cannot tell loops apart, so loops are counted instead.
// Forward it runs up to `budget` loops, each rendered at its end; backward it goes to the start in
// one step. `completeRest` counts the loops beyond the budget as done without rendering them.
bool TweenPlayer::MoveZero(uint32_t slot, bool forward, int budget, bool completeRest, Mode mode) {
    const Move m = Begin(slot);
    TweenCore& c = store_.Core(slot);
    if (!forward) {
        if (c.completedLoops == 0 && !c.Has(STARTED) && !c.Has(COMPLETE)) {
            return true;
        }
        if (!RenderSegment(m, 0, 0, 0, false, true, mode)) {
            return false;
        }
        c.completedLoops = 0;
        c.Set(COMPLETE, false);
        c.Set(STARTED, false);
        c.Set(PASS_OPENED, false);
        return Finish(m, mode, false, false, true);
    }
    if (!c.Has(STARTED)) {
        c.Set(STARTED, true);
        if (mode.report && !Fire(m, TweenEvent::Start)) {
            return false;
        }
    }
    if (c.Has(COMPLETE)) {
        return true;
    }
    bool stepPending = false;
    for (int pass = 0; pass < budget && (c.Infinite() || c.completedLoops < c.loops); ++pass) {
        const int k = c.completedLoops;
        if (!OpenPass(m, k, mode, stepPending) || !RenderSegment(m, k, 0, 0, true, true, mode)) {
            return false;
        }
        c.completedLoops = k + 1;
        c.Set(PASS_OPENED, false);
        stepPending = true;
    }
    if (completeRest && !c.Infinite()) {
        c.completedLoops = c.loops;
    }
    const bool completed = !c.Infinite() && c.completedLoops >= c.loops;
    c.Set(COMPLETE, completed);
    return Finish(m, mode, stepPending, completed, false);
}

// Fires the closing events in a fixed order: Update, StepComplete, Complete, Rewind. Each callback
// may end the move, and the remaining events are then skipped.
bool TweenPlayer::Finish(const Move& m, Mode mode, bool stepPending, bool completed, bool rewound) {
    if (mode.update && !Fire(m, TweenEvent::Update)) {
        return false;
    }
    if (stepPending && mode.report && !Fire(m, TweenEvent::StepComplete)) {
        return false;
    }
    if (completed && mode.report && !Fire(m, TweenEvent::Complete)) {
        return false;
    }
    if (rewound && mode.report && !Fire(m, TweenEvent::Rewind)) {
        return false;
    }
    TweenCore& c = store_.Core(m.slot);
    // A nested tween is neither killed nor paused on completion, because its sequence may still
    // play it backwards or loop over it.
    if (c.Has(NESTED)) {
        return true;
    }
    // Returns false after the kill so that callers stop using the slot.
    if (completed && c.Has(AUTO_KILL)) {
        Kill(m.slot, true);
        return false;
    }
    if ((completed || (rewound && c.Has(BACKWARDS))) && c.Has(PLAYING)) {
        c.Set(PLAYING, false);
        return Fire(m, TweenEvent::Pause);
    }
    return true;
}

// Turns a stretch of one loop into rendered time. Odd Yoyo loops are mirrored: with a duration of
// 2, going from 0.5 to 1.5 in loop 1 renders 1.5 to 0.5, so a sequence meets its items in reverse.
bool TweenPlayer::RenderSegment(const Move& m, int loop, double from, double to, bool forward, bool opening,
                                Mode mode) {
    const TweenCore& c = store_.Core(m.slot);
    const double d = c.duration;
    const bool mirrored = c.loopType == LoopType::Yoyo && loop % 2 == 1;
    const bool renderedForward = forward != mirrored;
    if (c.type == TweenType::Tweener) {
        const int increments = c.loopType == LoopType::Incremental ? loop : 0;
        // With no duration there is nothing to ease, so the progress is directly 1 for the end or
        // 0 for the start.
        if (d <= 0) {
            return RenderValue(m, renderedForward ? 1 : 0, increments, mode);
        }
        return RenderValue(m, mirrored ? d - to : to, increments, mode);
    }
    return RenderChildren(m, mirrored ? d - from : from, mirrored ? d - to : to, renderedForward, opening,
                          mode);
}

bool TweenPlayer::RenderValue(const Move& m, double renderedTime, int increments, Mode mode) {
    const TweenCore& c = store_.Core(m.slot);
    const double progress = c.duration <= 0 ? renderedTime : EaseAt(m.slot, renderedTime);
    // If the value cannot be applied, the tween is killed with its Kill event and the move ends.
    if (!store_.Channels().Apply(c.valueKind, c.channel, progress, increments)) {
        Kill(m.slot, true);
        return false;
    }
    if (c.valueKind != ValueKind::Path) {
        return true;
    }
    const int reached = store_.Channels().WaypointAt(c.channel, progress);
    // Without reporting or a listener the waypoint is still recorded, so later callbacks continue
    // from the right place.
    if (!mode.report || (c.callbacks & EventBit(TweenEvent::WaypointChange)) == 0) {
        store_.Channels().Path(c.channel).lastWaypoint = reached;
        return true;
    }
    return FireWaypoints(m, reached);
}

bool TweenPlayer::RenderChildren(const Move& m, double from, double to, bool forward, bool opening,
                                 Mode mode) {
    const std::vector<SequenceItem>& items = store_.Extras(m.slot).timeline.Items();
    const size_t n = items.size();
    for (size_t j = 0; j < n; ++j) {
        const SequenceItem& item = items[forward ? j : n - 1 - j];
        // Items are expected in order of start time, so nothing after this one can have been
        // reached.
        if (forward && item.start > to) {
            break;
        }
        const double reach = item.IsCallback() ? item.start : item.End();
        // The edge where the move begins is left out unless the loop is just opening, so an item
        // on a boundary is met once. A callback at 1 is called by a move from 0.5 to 1 but not by
        // the next one from 1 to 1.5, while one at 0 is called as the loop opens.
        const bool crossed = forward ? (reach > from || (opening && reach >= from))
                                     : (item.start < from || (opening && item.start <= from)) && reach >= to;
        if (!crossed) {
            continue;
        }
        if (!item.IsCallback()) {
            MoveChild(item, to - item.start, forward, mode);
        } else if (mode.report) {
            reporter_.Call(item.callback);
        }
        // This checks the sequence rather than the child's result: a child that was killed or
        // moved elsewhere does not stop its sequence.
        if (!StillOn(m)) {
            return false;
        }
    }
    return true;
}

bool TweenPlayer::MoveChild(const SequenceItem& item, double local, bool forward, Mode mode) {
    const uint32_t child = static_cast<uint32_t>(item.slot);
    TweenCore& cc = store_.Core(child);
    if (cc.Has(KILLED)) {
        return true;  // cut out (its target was destroyed): the sequence keeps its timing
    }
    // A child's delay is part of its place in the sequence: for a child starting at 1 with a delay
    // of 0.5, sequence time 2 is child time 0.5.
    double t = local - store_.Extras(child).delay;
    if (t < 0) {
        const bool atStart = FullPosition(child) <= 0 && !cc.Has(STARTED) && !cc.Has(COMPLETE);
        if (forward || atStart) {
            return true;
        }
        // Moving back into the delay returns a child that had begun to its start value, while one
        // that is still untouched is left alone above.
        t = 0;
    }
    if (!Startup(child)) {
        return false;
    }
    if (cc.duration <= 0) {
        return MoveZero(child, forward, MAX_PASSES, true, mode);
    }
    return MoveTo(child, std::min(t, cc.loops * cc.duration), forward, mode);
}

void TweenPlayer::ResetChildren(uint32_t slot) {
    const std::vector<SequenceItem>& items = store_.Extras(slot).timeline.Items();
    // Goes from last to first, so where several children write the same property the earliest one
    // writes last and its start value is what remains.
    for (size_t j = items.size(); j-- > 0;) {
        const SequenceItem& item = items[j];
        if (!item.IsCallback() && !store_.Core(static_cast<uint32_t>(item.slot)).Has(KILLED)) {
            Seek(static_cast<uint32_t>(item.slot), 0);
        }
    }
}

// Places a tween at a time counted across loops without any callbacks, in either direction. Used
// to reset children and to skip loops in Complete. With 3 loops of 2 seconds, 5 gives 2 completed
// loops and position 1, and 6 gives 3 completed loops, rendered as the end of loop 2.
void TweenPlayer::Seek(uint32_t slot, double full) {
    const Move m = Begin(slot);
    TweenCore& c = store_.Core(slot);
    c.Set(COMPLETE, false);
    c.Set(STARTED, false);
    c.Set(PASS_OPENED, false);
    if (!c.Has(STARTED_UP)) {
        // A tween that has not started up and goes to 0 needs no rendering, so its start value is
        // not read yet and Startup can do that when it really begins.
        if (full <= 0) {
            c.completedLoops = 0;
            c.position = 0;
            return;
        }
        if (!Startup(slot)) {
            return;
        }
    }
    const double d = c.duration;
    int k = 0;
    double p = 0;
    if (d > 0) {
        const double end = c.Infinite() ? INFINITE_END : c.loops * d;
        full = std::clamp(full, 0.0, end);
        // The cap keeps the quotient within the range of int for an infinite tween sent very far.
        k = static_cast<int>(std::min(std::floor(full / d), 2e9));
        p = std::clamp(full - k * d, 0.0, d);
        // Division and multiplication can round differently; a position that comes out as a full
        // loop is stored as the next loop at 0, the form FullPosition and the moves expect.
        if (p >= d) {
            k += 1;
            p = 0;
        }
    } else if (full > 0) {
        k = c.Infinite() ? 1 : c.loops;
    }
    const bool atEnd = !c.Infinite() && k >= c.loops;
    if (atEnd) {
        k = c.loops;
        p = 0;
    }
    c.completedLoops = k;
    c.position = p;
    c.Set(COMPLETE, atEnd);
    c.Set(STARTED, full > 0);
    c.Set(PASS_OPENED, full > 0 && !atEnd && p > 0);
    const int loop = atEnd ? std::max(c.loops - 1, 0) : k;
    const double local = atEnd ? d : p;
    const bool mirrored = c.loopType == LoopType::Yoyo && loop % 2 == 1;
    const double rendered = mirrored ? d - local : local;
    const Mode silent{false, false};
    if (c.type == TweenType::Sequence) {
        // The children are put back first and then played forward silently from 0 to the wanted
        // time, so the result does not depend on where they stood.
        ResetChildren(slot);
        RenderChildren(m, 0, rendered, true, true, silent);
        return;
    }
    const int increments = c.loopType == LoopType::Incremental ? loop : 0;
    RenderValue(m, d <= 0 ? (full > 0 ? 1 : 0) : rendered, increments, silent);
    if (full <= 0 && c.valueKind == ValueKind::Path) {
        store_.Channels().Path(c.channel).lastWaypoint = -1;  // a restart reports the first waypoint again
    }
}

// Gives the eased progress at `time` within one loop. Custom eases may go below 0 or above 1, as
// their results are not clamped.
float TweenPlayer::EaseAt(uint32_t slot, double time) {
    TweenCore& c = store_.Core(slot);
    const float t = static_cast<float>(time);
    const float d = static_cast<float>(c.duration);
    switch (c.easeSource) {
        case EaseSource::Standard:
            break;
        case EaseSource::Curve: {
            const AnimationCurve* curve = store_.Extras(slot).curve.get();
            if (curve == nullptr) {
                break;
            }
            // Time is stretched over the curve's own range: for a curve from 1 to 3, a quarter of
            // the duration samples it at 1.5. A missing curve falls through to the standard ease
            // below.
            const float u = d > 0 ? t / d : 1.0f;
            return curve->Evaluate(curve->StartTime() + u * (curve->EndTime() - curve->StartTime()));
        }
        case EaseSource::Function: {
            const float value = reporter_.Ease(slot, t, d, c.overshoot, c.period);
            if (std::isfinite(value)) {
                return value;
            }
            // The flag limits the warning to one per tween instead of one per frame; the linear
            // fallback applies each time the function fails.
            if (!c.Has(EASE_FAILED)) {
                c.Set(EASE_FAILED, true);
                Debug::LogWarning(
                    "A tween's custom ease gave a value that is not a number; the tween eases linearly");
            }
            return d > 0 ? std::clamp(t / d, 0.0f, 1.0f) : 1.0f;
        }
    }
    return Easing::Evaluate(c.ease, t, d, c.overshoot, c.period);
}

}  // namespace Platform::Motion
