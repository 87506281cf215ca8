/*
 * Converts float colors to bytes, mixes byte colors and describes the type to scripts. FromColor
 * sends every channel through ToByte, and both Lerp variants end in Mix, so rounding and
 * saturation are decided in those two helpers. The conversion from Color is registered here, while
 * the opposite one belongs to the description of Color.
 */
#include "platform/math/color32.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "platform/engine/type_builder.h"

namespace Platform {
namespace {

// NaN counts as 0: rounding it would be undefined.
uint8_t ToByte(float channel) {
    // The negated test is what catches NaN: every comparison with NaN is false, so `channel <=
    // 0.0f` would let it through to the rounding.
    if (!(channel > 0.0f)) {
        return 0;
    }
    // The upper limit is applied before scaling, so infinity also ends at 255. Ties round away
    // from zero: 0.5 becomes 127.5 and then 128.
    return static_cast<uint8_t>(std::lround(std::min(channel, 1.0f) * 255.0f));
}

// The mixing is done in float and rounded once at the end: from 10 to 20 at t = 0.25 gives 12.5,
// stored as 13. From 200 to 250 at t = 2 gives 300, stored as 255.
uint8_t Mix(uint8_t from, uint8_t to, float t) {
    const float mixed = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    // Unclamped mixing may leave the byte range; the channel saturates rather than wrapping around.
    return static_cast<uint8_t>(std::clamp(std::lround(mixed), 0L, 255L));
}

}  // namespace

Color32 Color32::FromColor(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Color32 Color32::Lerp(Color32 from, Color32 to, float t) {
    return LerpUnclamped(from, to, std::clamp(t, 0.0f, 1.0f));
}

Color32 Color32::LerpUnclamped(Color32 from, Color32 to, float t) {
    return {Mix(from.r, to.r, t), Mix(from.g, to.g, t), Mix(from.b, to.b, t), Mix(from.a, to.a, t)};
}

uint8_t Color32::Get(int index) const {
    switch (index) {
        case 0:
            return r;
        case 1:
            return g;
        case 2:
            return b;
        case 3:
            return a;
        default:
            throw System::ArgumentOutOfRangeException(fmt::format("Invalid Color32 index: {}", index));
    }
}

// An index outside 0..3 throws before anything is written, so the color keeps its channels.
void Color32::Set(int index, uint8_t value) {
    switch (index) {
        case 0:
            r = value;
            return;
        case 1:
            g = value;
            return;
        case 2:
            b = value;
            return;
        case 3:
            a = value;
            return;
        default:
            throw System::ArgumentOutOfRangeException(fmt::format("Invalid Color32 index: {}", index));
    }
}

// fmt prints uint8_t as a number, not as a character, so opaque red reads "RGBA(255, 0, 0, 255)".
std::string Color32::ToString() const {
    return fmt::format("RGBA({}, {}, {}, {})", r, g, b, a);
}

const TypeInfo& DescribeType(std::type_identity<Color32>) {
    using C = Color32;
    static const TypeInfo type =
        TypeBuilder<C>("Engine.Color32")
            .Struct()
            .Constructor<>()
            .Constructor<uint8_t, uint8_t, uint8_t, uint8_t>()
            .ScriptField("r", &C::r)
            .ScriptField("g", &C::g)
            .ScriptField("b", &C::b)
            .ScriptField("a", &C::a)
            .Indexer([](const C& c, int i) { return c.Get(i); }, [](C& c, int i, uint8_t v) { c.Set(i, v); })
            .Method("ToString", &C::ToString)
            .StaticMethod("Lerp", &C::Lerp)
            .StaticMethod("LerpUnclamped", &C::LerpUnclamped)
            .StaticMethod("op_Implicit", &C::FromColor)
            .ToString(&C::ToString)
            .Build();
    return type;
}

}  // namespace Platform
