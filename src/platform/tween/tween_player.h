// Moves tweens through time and reports what happens to their callbacks. A tween's position is its time
// into its loops; a sequence moves its nested tweens and fires its inserted callbacks as its position
// passes them, on every pass over its timeline (a yoyo loop's backward pass included).
//
// The order of callbacks in one update of a tween:
//   1. onPlay, when the tween begins to play (after its delay, or on Play while paused);
//   2. onStart, when it leaves its start going forward (again after a restart or rewind);
//   3. for each loop completed before the last one this update reaches: that loop's pass (for sequences,
//      their nested tweens' callbacks and inserted callbacks in timeline order), then onStepComplete;
//   4. the value for the update's end is set (sequences: the last pass), then onUpdate, onStepComplete
//      when that pass ended a loop too, onComplete when it ended the last loop, onRewind when the tween
//      reached its start going backwards;
//   5. for a tween that completed: onKill when it is killed on completion, otherwise onPause; for one that
//      reached its start playing backwards: onPause.
// On a forward pass a nested tween reports onStart, onUpdate, onStepComplete and onComplete; on a
// backward pass onUpdate while it moves and onRewind when it reaches its start.
// Killing reports onKill once: the tween's own first, then its nested tweens' in timeline order. A callback
// that kills, completes or moves its tween stops the rest of that tween's reports for the update, so no
// callback fires twice and none fires after onKill. Script errors in callbacks are logged and the update
// goes on. An update passes at most MAX_PASSES loops; time beyond them is dropped, so a tween of tiny
// loops cannot hold the frame. A zero-length tween with endless loops passes one loop per update.
#pragma once

#include <cstdint>

#include "platform/tween/tween_event.h"
#include "platform/tween/tween_reporter.h"
#include "platform/tween/tween_store.h"

namespace Platform::Motion {

class TweenPlayer {
  public:
    static constexpr int MAX_PASSES = 64;

    explicit TweenPlayer(TweenStore& store) : store_(store), reporter_(store) {}

    // One update of a top-level tween by `dt` seconds of its own clock: its delay first, then its loops.
    void Advance(uint32_t slot, double dt);
    // Moves a top-level tween to the end of its last loop (an endless tween: of its current loop).
    // `report`: fire the callbacks of what it passes on the way.
    void Complete(uint32_t slot, bool report);
    // Puts a tween at `full` seconds into its loops without any callback.
    void Seek(uint32_t slot, double full);
    // Kills the tween (and a sequence's nested tweens); reports onKill when `report`.
    void Kill(uint32_t slot, bool report);
    // Reads start and end values (a speed-based tween's duration too); kills the tween when its getter fails.
    bool Startup(uint32_t slot);
    // Reports `event` to the tween's callback; false when the tween died or moved meanwhile.
    bool Report(uint32_t slot, TweenEvent event);
    // The position within all loops.
    double FullPosition(uint32_t slot);
    // True while any callback runs: slots are then not released.
    bool Firing() const { return reporter_.Firing(); }

  private:
    struct Mode {
        bool report;
        bool update;  // fire onUpdate at the end of the move
    };
    // A move in progress: it goes on only while the tween is alive and no other move began.
    struct Move {
        uint32_t slot;
        uint32_t serial;
        uint32_t epoch;
    };

    Move Begin(uint32_t slot);
    bool StillOn(const Move& m);
    bool Fire(const Move& m, TweenEvent event);
    bool FireWaypoints(const Move& m, int reached);

    bool MoveTo(uint32_t slot, double target, bool forward, Mode mode);
    bool MoveForward(const Move& m, double target, Mode mode, bool& stepPending);
    bool MoveBackward(const Move& m, double target, Mode mode);
    bool MoveZero(uint32_t slot, bool forward, int budget, bool completeRest, Mode mode);
    bool Finish(const Move& m, Mode mode, bool stepPending, bool completed, bool rewound);
    bool OpenPass(const Move& m, int loop, Mode mode, bool& stepPending);

    // Renders loop `loop` of the tween from `from` to `to` (times into that loop).
    bool RenderSegment(const Move& m, int loop, double from, double to, bool forward, bool opening,
                       Mode mode);
    bool RenderValue(const Move& m, double renderedTime, int increments, Mode mode);
    bool RenderChildren(const Move& m, double from, double to, bool forward, bool opening, Mode mode);
    bool MoveChild(const SequenceItem& item, double local, bool forward, Mode mode);
    void ResetChildren(uint32_t slot);
    float EaseAt(uint32_t slot, double time);

    TweenStore& store_;
    TweenReporter reporter_;
};

}  // namespace Platform::Motion
