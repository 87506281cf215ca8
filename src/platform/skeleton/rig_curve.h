// How a key of a skeleton timeline moves on to the next key: straight, held until the next key, or along a
// cubic Bezier ease given by its two inner control points (x in 0..1, as easing editors write them).
// A plain value; safe from any thread.
#pragma once

namespace Platform::Rigs {

class RigCurve {
  public:
    enum class Kind : unsigned char { Linear, Stepped, Bezier };

    static RigCurve Linear() { return {}; }
    static RigCurve Stepped();
    // Control points (cx1, cy1) and (cx2, cy2); x values outside 0..1 are clamped so that the curve stays
    // a function of time.
    static RigCurve Bezier(float cx1, float cy1, float cx2, float cy2);

    Kind GetKind() const { return kind_; }
    // The eased fraction for a fraction `t` (0..1) of the way from one key to the next.
    float Apply(float t) const;

  private:
    float BezierY(float t) const;

    Kind kind_ = Kind::Linear;
    float cx1_ = 0, cy1_ = 0, cx2_ = 1, cy2_ = 1;
};

}  // namespace Platform::Rigs
