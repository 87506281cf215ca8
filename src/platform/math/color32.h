// A color with one byte per channel (red, green, blue, alpha), copied by value ("Engine.Color32"): the
// form pixels and vertex colors are stored in.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/math/color.h"

namespace Platform {

class TypeInfo;

struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    // Each channel clamped to 0..1, scaled to 255 and rounded.
    static Color32 FromColor(Color c);
    // `t` is clamped to 0..1; channels are rounded.
    static Color32 Lerp(Color32 from, Color32 to, float t);
    static Color32 LerpUnclamped(Color32 from, Color32 to, float t);

    // Channel 0 (r) to 3 (a); System::ArgumentOutOfRangeException otherwise.
    uint8_t Get(int index) const;
    void Set(int index, uint8_t value);
    // "RGBA(r, g, b, a)" with the channel values 0..255.
    std::string ToString() const;

    friend bool operator==(Color32 x, Color32 y) = default;
};

const TypeInfo& DescribeType(std::type_identity<Color32>);

}  // namespace Platform
