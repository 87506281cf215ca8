// Float helpers that scripts call on the engine ("Engine.Mathf"): clamping, interpolation, rounding to
// ints, angles in degrees. Rounding goes half to even, as the engine's does.
#pragma once

namespace Platform {

class TypeInfo;

class Mathf {
  public:
    Mathf() = delete;

    static constexpr float PI = 3.14159265358979f;
    static constexpr float DEG2RAD = PI / 180.0f;
    static constexpr float RAD2DEG = 180.0f / PI;

    static const TypeInfo& StaticType();

    static float Clamp(float value, float min, float max);
    static int Clamp(int value, int min, int max);
    static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
    // `t` is clamped to 0..1.
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where `value` lies between a and b, 0..1; 0 when a and b are equal.
    static float InverseLerp(float a, float b, float value);
    // Equal up to a relative error of one in a million (or both about zero).
    static bool Approximately(float a, float b);
    // Half to even: Round(2.5) is 2, Round(3.5) is 4.
    static float Round(float value);
    // The int conversions saturate at the int range and take NaN to 0 rather than leaving it undefined.
    static int RoundToInt(float value);
    static int FloorToInt(float value);
    static int CeilToInt(float value);
    // 1 for zero and positive values, -1 for negative ones.
    static float Sign(float value) { return value >= 0 ? 1.0f : -1.0f; }
    static float MoveTowards(float current, float target, float maxDelta);
    // `t` wrapped into 0..length.
    static float Repeat(float t, float length);
    // `t` going back and forth between 0 and length.
    static float PingPong(float t, float length);
    // Ease in and out between the two.
    static float SmoothStep(float from, float to, float t);
    // The shortest signed difference between two angles in degrees, -180..180.
    static float DeltaAngle(float current, float target);
    // Interpolates the shorter way round.
    static float LerpAngle(float a, float b, float t);

  private:
    static int SaturatingInt(float value);
};

}  // namespace Platform
