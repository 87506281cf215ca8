// The state of one tween that frames read: timing, loops, ease and flags, in one fixed-size record per slot
// of the tween store, free of heap members so that many running tweens stream through the cache. The
// position is kept as whole loops done plus the time into the current loop.
#pragma once

#include <cstdint>

#include "platform/tween/ease.h"
#include "platform/tween/tween_enums.h"
#include "platform/tween/value_kind.h"

namespace Platform::Motion {

// Flags of TweenCore::flags.
enum TweenFlag : uint32_t {
    PLAYING = 1u << 0,
    BACKWARDS = 1u << 1,  // playing towards the start
    KILLED = 1u << 2,
    NESTED = 1u << 3,      // inside a sequence, which drives it
    AUTO_KILL = 1u << 4,   // killed when it completes
    RECYCLABLE = 1u << 5,  // its value record keeps its buffers for the next tween
    RELATIVE = 1u << 6,
    FROM = 1u << 7,           // runs from the given value to the current one
    SPEED_BASED = 1u << 8,    // `duration` was a speed until the start worked out the real duration
    INDEPENDENT = 1u << 9,    // ignores the time scales of the engine and the library
    STARTED_UP = 1u << 10,    // start and end values are known
    STARTED = 1u << 11,       // onStart has fired since the tween was last at its start
    COMPLETE = 1u << 12,      // at the end of its last loop
    PLAY_PENDING = 1u << 13,  // onPlay is due when the delay has passed
    PASS_OPENED = 1u << 14,   // the callbacks at the boundary where the current loop began have fired
    EASE_FAILED = 1u << 15,   // a custom ease gave a value that is not a number (logged once)
    DELAY_DONE = 1u << 16,
    SCRIPTED = 1u << 17,  // handed to scripts: it goes when their domain is reset
};

// How the ease of a tween is given.
enum class EaseSource : uint8_t { Standard, Curve, Function };

// One cache line: what a frame's update of a running tween reads. The delay and the sequence a tween sits
// in are in TweenExtras, as the frames of a running tween never look at them.
struct alignas(64) TweenCore {
    uint32_t serial = 0;   // 0: the slot is free
    uint32_t channel = 0;  // the value record in the store of `valueKind`
    uint32_t bornFrame = 0;
    uint32_t flags = 0;
    uint16_t callbacks = 0;  // bits of the TweenEvent callbacks that are set
    TweenType type = TweenType::Tweener;
    ValueKind valueKind = ValueKind::None;
    Ease ease = Ease::OutQuad;
    EaseSource easeSource = EaseSource::Standard;
    LoopType loopType = LoopType::Restart;
    UpdateType updateType = UpdateType::Normal;
    int32_t loops = 1;  // -1: without end
    int32_t completedLoops = 0;
    uint32_t moveEpoch = 0;  // rises on every move, so a move interrupted by a callback's move stops
    float timeScale = 1;
    double duration = 0;
    double position = 0;  // into the current loop, 0..duration
    float overshoot = 1.70158f;
    float period = 0;

    bool Has(uint32_t flag) const { return (flags & flag) != 0; }
    void Set(uint32_t flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); }
    bool Infinite() const { return loops < 0; }
};

static_assert(sizeof(TweenCore) == 64);

}  // namespace Platform::Motion
