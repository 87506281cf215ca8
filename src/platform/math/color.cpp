/*
 * Interpolates, converts, compares and prints float colors, and describes the type to scripts.
 * Lerp limits its factor and leaves the mixing to LerpUnclamped, while the script indexer goes
 * through Get and Set, so both sides share one channel numbering and one range check. ToString
 * passes each channel to FormatFloat, which throws on a format it does not know. color.h only
 * forward-declares Color32, because color32.h includes color.h, so the full type is included here.
 */
#include "platform/math/color.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "platform/engine/type_builder.h"
#include "platform/math/color32.h"
#include "platform/math/float_format.h"

namespace Platform {

Color Color::Lerp(Color from, Color to, float t) {
    return LerpUnclamped(from, to, std::clamp(t, 0.0f, 1.0f));
}

// All four channels, alpha included, are mixed independently and not limited afterwards: going
// from 0.2 to 0.6 with t = 2 gives 1.0.
Color Color::LerpUnclamped(Color from, Color to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Color Color::HSVToRGB(float hue, float saturation, float value) {
    // Subtracting the floor wraps negative hues too: -0.25 becomes 0.75, which puts h at 4.5.
    const float h = (hue - std::floor(hue)) * 6.0f;
    // A tiny negative hue such as -1e-9 rounds to exactly 1 after wrapping, making h 6. The cap
    // keeps it in sector 5 with f = 1, where q equals p, so the result matches hue 0.
    const int sector = std::min(static_cast<int>(h), 5);
    const float f = h - static_cast<float>(sector);
    // Within a sector p is the low channel, q falls and t rises as f grows. Hue 0.75 with
    // saturation and value 1 has f = 0.5, p = 0 and t = 0.5, so sector 4 returns (0.5, 0, 1, 1).
    const float p = value * (1 - saturation);
    const float q = value * (1 - saturation * f);
    const float t = value * (1 - saturation * (1 - f));
    switch (sector) {
        case 0:
            return {value, t, p, 1};
        case 1:
            return {q, value, p, 1};
        case 2:
            return {p, value, t, 1};
        case 3:
            return {p, q, value, 1};
        case 4:
            return {t, p, value, 1};
        default:
            return {value, p, q, 1};
    }
}

Color Color::FromColor32(Color32 c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// Alpha is left out, and the result can exceed 1 because channels are not limited.
float Color::MaxColorComponent() const {
    return std::max({r, g, b});
}

float Color::Get(int index) const {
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
            throw System::ArgumentOutOfRangeException(fmt::format("Invalid Color index: {}", index));
    }
}

void Color::Set(int index, float value) {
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
            throw System::ArgumentOutOfRangeException(fmt::format("Invalid Color index: {}", index));
    }
}

std::string Color::ToString(std::string_view format) const {
    return fmt::format("RGBA({}, {}, {}, {})", FormatFloat(r, format, 3), FormatFloat(g, format, 3),
                       FormatFloat(b, format, 3), FormatFloat(a, format, 3));
}

// Compares squared lengths, which avoids a square root. Differences add up over the channels: 6e-6
// in two of them gives 7.2e-11, below 1e-10 and equal, but in three gives 1.08e-10 and unequal. A
// NaN channel makes a color unequal even to itself.
bool operator==(Color x, Color y) {
    const Color d = x - y;
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < Color::EPSILON * Color::EPSILON;
}

const TypeInfo& DescribeType(std::type_identity<Color>) {
    using C = Color;
    // Built on the first call and shared by later ones. Lambdas wrap ToString because a member
    // pointer would lose its default argument, and wrap the operators because friends defined
    // inside the class cannot be named to take their address.
    static const TypeInfo type =
        TypeBuilder<C>("Engine.Color")
            .Struct()
            .Constructor<>()
            .Constructor<float, float, float, float>()
            .Defaults({1.0})
            .ScriptField("r", &C::r)
            .ScriptField("g", &C::g)
            .ScriptField("b", &C::b)
            .ScriptField("a", &C::a)
            .Property("grayscale", &C::Grayscale)
            .Property("maxColorComponent", &C::MaxColorComponent)
            .Indexer([](const C& c, int i) { return c.Get(i); }, [](C& c, int i, float f) { c.Set(i, f); })
            .StaticProperty("red", &C::Red)
            .StaticProperty("green", &C::Green)
            .StaticProperty("blue", &C::Blue)
            .StaticProperty("white", &C::White)
            .StaticProperty("black", &C::Black)
            .StaticProperty("yellow", &C::Yellow)
            .StaticProperty("cyan", &C::Cyan)
            .StaticProperty("magenta", &C::Magenta)
            .StaticProperty("gray", &C::Gray)
            .StaticProperty("grey", &C::Gray)
            .StaticProperty("clear", &C::Clear)
            .Method("ToString", [](const C& c) { return c.ToString(); })
            .Method("ToString", [](const C& c, std::string format) { return c.ToString(format); })
            .StaticMethod("Lerp", &C::Lerp)
            .StaticMethod("LerpUnclamped", &C::LerpUnclamped)
            .StaticMethod("HSVToRGB", &C::HSVToRGB)
            .StaticMethod("op_Addition", [](C x, C y) { return x + y; })
            .StaticMethod("op_Subtraction", [](C x, C y) { return x - y; })
            .StaticMethod("op_Multiply", [](C x, C y) { return x * y; })
            .StaticMethod("op_Multiply", [](C x, float d) { return x * d; })
            .StaticMethod("op_Multiply", [](float d, C x) { return d * x; })
            .StaticMethod("op_Division", [](C x, float d) { return x / d; })
            .StaticMethod("op_Equality", [](C x, C y) { return x == y; })
            .StaticMethod("op_Inequality", [](C x, C y) { return x != y; })
            .StaticMethod("op_Implicit", &C::FromColor32)
            .ToString([](const C& c) { return c.ToString(); })
            .Build();
    return type;
}

}  // namespace Platform
