// A color with float channels red, green, blue and alpha, nominally 0..1, copied by value
// ("Engine.Color").
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace Platform {

class TypeInfo;
struct Color32;

struct Color {
    // Colors whose channels differ by less than this (as a 4-vector) compare equal.
    static constexpr float EPSILON = 1e-5f;

    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    static Color Red() { return {1, 0, 0, 1}; }
    static Color Green() { return {0, 1, 0, 1}; }
    static Color Blue() { return {0, 0, 1, 1}; }
    static Color White() { return {1, 1, 1, 1}; }
    static Color Black() { return {0, 0, 0, 1}; }
    static Color Yellow() { return {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}; }
    static Color Cyan() { return {0, 1, 1, 1}; }
    static Color Magenta() { return {1, 0, 1, 1}; }
    static Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static Color Clear() { return {0, 0, 0, 0}; }

    // `t` is clamped to 0..1.
    static Color Lerp(Color from, Color to, float t);
    static Color LerpUnclamped(Color from, Color to, float t);
    // Hue, saturation and value in 0..1 (hue wraps) to an opaque color.
    static Color HSVToRGB(float hue, float saturation, float value);
    // Each channel divided by 255.
    static Color FromColor32(Color32 c);

    // Perceived brightness.
    float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float MaxColorComponent() const;
    // Channel 0 (r) to 3 (a); System::ArgumentOutOfRangeException otherwise.
    float Get(int index) const;
    void Set(int index, float value);
    // "RGBA(r, g, b, a)" with three decimals, or with `format` applied to each channel.
    std::string ToString(std::string_view format = {}) const;

    friend Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend Color operator*(Color x, float d) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
    friend Color operator*(float d, Color x) { return x * d; }
    friend Color operator/(Color x, float d) { return {x.r / d, x.g / d, x.b / d, x.a / d}; }
    // Approximate, as for vectors.
    friend bool operator==(Color x, Color y);
};

const TypeInfo& DescribeType(std::type_identity<Color>);

}  // namespace Platform
