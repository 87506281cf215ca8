// Conversions of one RGBA pixel between straight and premultiplied alpha, rounded to nearest.
#pragma once

#include <cstdint>

namespace Platform::Render {

class Premultiplied {
  public:
    Premultiplied() = delete;

    // x * y / 255, rounded, for x, y in 0..255.
    static uint8_t Mul255(unsigned x, unsigned y) {
        const unsigned t = x * y + 128;
        return static_cast<uint8_t>((t + (t >> 8)) >> 8);
    }

    static void FromStraight(const uint8_t* in, uint8_t* out) {
        const unsigned a = in[3];
        out[0] = Mul255(in[0], a);
        out[1] = Mul255(in[1], a);
        out[2] = Mul255(in[2], a);
        out[3] = static_cast<uint8_t>(a);
    }

    static void ToStraight(const uint8_t* in, uint8_t* out) {
        const unsigned a = in[3];
        if (a == 0) {
            out[0] = out[1] = out[2] = out[3] = 0;
            return;
        }
        for (int c = 0; c < 3; ++c) {
            const unsigned v = (in[c] * 255u + a / 2) / a;
            out[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
        }
        out[3] = static_cast<uint8_t>(a);
    }
};

}  // namespace Platform::Render
