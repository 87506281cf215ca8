// Positions snapped to 1/256 pixel, as a GPU's rasteriser snaps vertices: edges and pixel-centre tests are
// then exact integer arithmetic, so neighbouring triangles and quads neither overlap nor leave gaps.
#pragma once

#include <cmath>
#include <cstdint>

namespace Platform::Render {

class Subpixel {
  public:
    Subpixel() = delete;

    static constexpr int64_t ONE = 256;
    static constexpr int64_t HALF = 128;
    // Farther than this from the framebuffer a coordinate is treated as garbage and its shape is dropped:
    // it keeps the integer arithmetic far from overflow.
    static constexpr float LIMIT = 1.0e6f;

    static bool Usable(float v) { return std::isfinite(v) && std::fabs(v) <= LIMIT; }
    static int64_t Snap(float v) {
        if (!Usable(v)) {
            return v > 0 ? static_cast<int64_t>(LIMIT) * ONE : -static_cast<int64_t>(LIMIT) * ONE;
        }
        // Halves away from zero, as llround, without a library call: this runs for every vertex.
        const double scaled = static_cast<double>(v) * ONE;
        return static_cast<int64_t>(scaled >= 0 ? scaled + 0.5 : scaled - 0.5);
    }
    static double ToFloat(int64_t f) { return static_cast<double>(f) / ONE; }

    static int64_t FloorDiv(int64_t a, int64_t b) {
        const int64_t q = a / b;
        return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
    }
    static int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }
    // The first pixel whose centre is at or after the snapped edge `f`.
    static int FirstCentre(int64_t f) { return static_cast<int>(CeilDiv(f - HALF, ONE)); }
};

}  // namespace Platform::Render
