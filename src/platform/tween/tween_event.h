// The moments a tween reports to its callbacks, and the callbacks of one tween. Their order within one
// update is written in tween_player.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace Platform::Motion {

enum class TweenEvent : uint8_t {
    Start,
    Play,
    Pause,
    Rewind,
    Update,
    StepComplete,
    Complete,
    Kill,
    WaypointChange
};

constexpr uint16_t EventBit(TweenEvent e) {
    return static_cast<uint16_t>(1u << static_cast<unsigned>(e));
}

struct TweenCallbacks {
    std::array<std::function<void()>, 8> plain;  // Start .. Kill
    std::function<void(int)> waypointChange;
};

}  // namespace Platform::Motion
