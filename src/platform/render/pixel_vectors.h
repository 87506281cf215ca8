// Two premultiplied RGBA pixels at a time as eight 16-bit lanes, with the compiler's portable vector
// types (SSE2 on x86-64, NEON on ARM; 128 bits, the width both have): the arithmetic of sampling, shading
// and blending.
#pragma once

#include <cstdint>
#include <cstring>

namespace Platform::Render {

class PixelVectors {
  public:
    PixelVectors() = delete;

    typedef uint8_t Bytes16 __attribute__((vector_size(16)));
    typedef uint8_t Bytes8 __attribute__((vector_size(8)));
    typedef uint16_t Lanes8 __attribute__((vector_size(16)));
    typedef uint16_t Lanes4 __attribute__((vector_size(8)));

    static Lanes8 Load2(const uint8_t* pixels) {
        Bytes8 bytes;
        std::memcpy(&bytes, pixels, sizeof bytes);
        return __builtin_convertvector(bytes, Lanes8);
    }
    static void Store2(uint8_t* pixels, Lanes8 lanes) {
        const Bytes8 bytes = __builtin_convertvector(lanes, Bytes8);
        std::memcpy(pixels, &bytes, sizeof bytes);
    }
    static Lanes8 Splat(uint16_t value) { return Lanes8{} + value; }
    // The same four channels in both pixels.
    static Lanes8 Repeat(const uint8_t* pixel) {
        return Lanes8{pixel[0], pixel[1], pixel[2], pixel[3], pixel[0], pixel[1], pixel[2], pixel[3]};
    }

    // x / 255 rounded, for x up to 255 * 255.
    static Lanes8 Div255(Lanes8 x) {
        const Lanes8 t = x + 128;
        return (t + (t >> 8)) >> 8;
    }
    // Each pixel's alpha in all four of its lanes.
    static Lanes8 Alphas(Lanes8 p) { return __builtin_shufflevector(p, p, 3, 3, 3, 3, 7, 7, 7, 7); }
    // Premultiplied "over": src + dst x (1 - src alpha).
    static Lanes8 Over(Lanes8 src, Lanes8 dst) { return src + Div255(dst * (255 - Alphas(src))); }
    // Colour replaced by its Rec. 601 luminance (77, 150, 29 of 256), alpha kept. Linear, so it holds for
    // premultiplied pixels as it does for straight ones.
    static Lanes8 Grey(Lanes8 p) {
        const Lanes8 r = __builtin_shufflevector(p, p, 0, 0, 0, 3, 4, 4, 4, 7);
        const Lanes8 g = __builtin_shufflevector(p, p, 1, 1, 1, 3, 5, 5, 5, 7);
        const Lanes8 b = __builtin_shufflevector(p, p, 2, 2, 2, 3, 6, 6, 6, 7);
        const Lanes8 luminance = (r * 77 + g * 150 + b * 29 + 128) >> 8;
        const Lanes8 alphaLanes = {0, 0, 0, 0xffff, 0, 0, 0, 0xffff};
        return (luminance & ~alphaLanes) | (p & alphaLanes);
    }
};

}  // namespace Platform::Render
