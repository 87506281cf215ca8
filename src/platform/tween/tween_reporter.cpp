/*
 * Runs the functions that tweens keep in the store. Fire, FireWaypoint and Ease take the stored
 * function out, call it under Guarded and put it back if the tween still wants it, while Call runs
 * a sequence's callback where it lies. All of them raise running_ around the call, and nested
 * calls add up, so Firing stays true until the outermost one returns.
 */
#include "platform/tween/tween_reporter.h"

#include <exception>
#include <limits>

#include "platform/engine/debug.h"

namespace Platform::Motion {
namespace {

// No exception leaves this function, so the callers' decrement of running_ after it is always
// reached.
template <typename F>
void Guarded(F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogException("System.Exception", "a tween callback failed");
    }
}

// Calls `stored` out of its place, then puts it back unless it was replaced or cleared meanwhile
// (`stillSet` tells).
template <typename Fn, typename Call, typename StillSet>
void CallOutOfPlace(Fn& stored, Call&& call, StillSet&& stillSet) {
    Fn running;
    // The local copy keeps the function alive while it executes, even if the callback assigns a
    // new one to its own place.
    running.swap(stored);
    if (!running) {
        return;  // it is running further up: a callback does not re-enter itself
    }
    Guarded([&] { call(running); });
    // A replacement set during the call fills the place and wins; a cleared callback fails
    // stillSet, and the old function is dropped on return.
    if (stillSet() && !stored) {
        stored.swap(running);
    }
}

}  // namespace

void TweenReporter::Fire(uint32_t slot, TweenEvent event) {
    const uint16_t bit = EventBit(event);
    if ((store_.Core(slot).callbacks & bit) == 0) {
        return;
    }
    // The event's numeric value is the index into the plain callbacks, so the enum order and that
    // array must agree.
    auto& stored = store_.Extras(slot).callbacks.plain[static_cast<size_t>(event)];
    ++running_;
    CallOutOfPlace(
        stored, [](auto& f) { f(); }, [&] { return (store_.Core(slot).callbacks & bit) != 0; });
    --running_;
}

void TweenReporter::FireWaypoint(uint32_t slot, int index) {
    const uint16_t bit = EventBit(TweenEvent::WaypointChange);
    ++running_;
    CallOutOfPlace(
        store_.Extras(slot).callbacks.waypointChange, [index](auto& f) { f(index); },
        [&] { return (store_.Core(slot).callbacks & bit) != 0; });
    --running_;
}

void TweenReporter::Call(const std::function<void()>& callback) {
    if (!callback) {
        return;
    }
    ++running_;
    Guarded([&] { callback(); });
    --running_;
}

float TweenReporter::Ease(uint32_t slot, float time, float duration, float overshoot, float period) {
    // Stays NaN when the ease throws or is already running further up, which lets the caller
    // detect both.
    float value = std::numeric_limits<float>::quiet_NaN();
    ++running_;
    CallOutOfPlace(
        store_.Extras(slot).customEase, [&](auto& f) { value = f(time, duration, overshoot, period); },
        [&] { return store_.Core(slot).easeSource == EaseSource::Function; });
    --running_;
    return value;
}

}  // namespace Platform::Motion
