// What a tween handle holds: the tween's slot and the serial the slot had when the tween began. Serials are
// never reused, so a handle kept after its tween ended does nothing, whatever tween uses the slot now.
#pragma once

#include <cstdint>

namespace Platform::Motion {

struct TweenId {
    uint32_t slot = 0;
    uint32_t serial = 0;  // 0: no tween

    friend bool operator==(const TweenId&, const TweenId&) = default;
};

}  // namespace Platform::Motion
