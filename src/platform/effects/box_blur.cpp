/*
 * Blurs in place by running a sliding-window average over every row and then every column, once
 * per iteration. Both directions share BlurLine, which differs only in the stride it is given.
 * Shrink is independent and returns a new picture.
 */
#include "platform/effects/box_blur.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Platform::Effects {
namespace {

// One pass of a box filter along a line of `count` pixels `stride` bytes apart, from `line` into `out`
// (4 bytes a pixel, back to back).
void BlurLine(const uint8_t* line, size_t stride, int count, int radius, uint8_t* out) {
    uint32_t sum[4] = {0, 0, 0, 0};
    // Positions beyond either end repeat the end pixel, so the window always holds 2 * radius + 1
    // samples.
    auto at = [&](int i) { return line + static_cast<size_t>(std::clamp(i, 0, count - 1)) * stride; };
    for (int i = -radius; i <= radius; ++i) {
        for (int c = 0; c < 4; ++c) {
            sum[c] += at(i)[c];
        }
    }
    const uint32_t width = static_cast<uint32_t>(2 * radius + 1);
    for (int i = 0; i < count; ++i) {
        uint8_t* o = out + static_cast<size_t>(i) * 4;
        for (int c = 0; c < 4; ++c) {
            // Adding half the width rounds to nearest. With radius 1 and values 10, 20, 60 the
            // sums are 40, 90 and 140, giving 13, 30 and 47.
            o[c] = static_cast<uint8_t>((sum[c] + width / 2) / width);
        }
        // Sliding costs one addition and one subtraction per channel, whatever the radius.
        const uint8_t* leaving = at(i - radius);
        const uint8_t* entering = at(i + radius + 1);
        for (int c = 0; c < 4; ++c) {
            sum[c] += entering[c];
            sum[c] -= leaving[c];
        }
    }
}

}  // namespace

void BoxBlur::Blur(Render::Framebuffer& image, int radius, int iterations) {
    radius = std::clamp(radius, 0, MAX_RADIUS);
    iterations = std::clamp(iterations, 0, MAX_ITERATIONS);
    const int w = image.Width();
    const int h = image.Height();
    if (radius == 0 || w <= 0 || h <= 0) {
        return;
    }
    // BlurLine still reads source pixels after writing their results, so it needs a separate
    // output, sized for the longer side.
    std::vector<uint8_t> line(static_cast<size_t>(std::max(w, h)) * 4);
    for (int pass = 0; pass < iterations; ++pass) {
        for (int y = 0; y < h; ++y) {
            uint8_t* row = image.Row(y);
            BlurLine(row, 4, w, radius, line.data());
            std::copy(line.begin(), line.begin() + static_cast<ptrdiff_t>(w) * 4, row);
        }
        // Rows may be padded, so stepping down a column uses the row size in bytes, not w * 4.
        const size_t stride = image.RowBytes();
        for (int x = 0; x < w; ++x) {
            uint8_t* column = image.Row(0) + static_cast<size_t>(x) * 4;
            BlurLine(column, stride, h, radius, line.data());
            for (int y = 0; y < h; ++y) {
                std::copy_n(line.data() + static_cast<size_t>(y) * 4, 4,
                            column + static_cast<size_t>(y) * stride);
            }
        }
    }
}

Render::Framebuffer BoxBlur::Shrink(const Render::Framebuffer& image, int factor) {
    factor = std::max(factor, 1);
    if (factor == 1) {
        return image;
    }
    // Rounds up: width 5 with factor 2 gives 3 columns, the last averaging only source column 4.
    const int w = (image.Width() + factor - 1) / factor;
    const int h = (image.Height() + factor - 1) / factor;
    Render::Framebuffer out(w, h);
    for (int y = 0; y < h; ++y) {
        uint8_t* dst = out.Row(y);
        for (int x = 0; x < w; ++x) {
            uint32_t sum[4] = {0, 0, 0, 0};
            uint32_t n = 0;
            for (int sy = y * factor; sy < std::min((y + 1) * factor, image.Height()); ++sy) {
                const uint8_t* src = image.Row(sy);
                for (int sx = x * factor; sx < std::min((x + 1) * factor, image.Width()); ++sx) {
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += src[static_cast<size_t>(sx) * 4 + static_cast<size_t>(c)];
                    }
                    ++n;
                }
            }
            for (int c = 0; c < 4; ++c) {
                // n counts the pixels really read, at least one, so partial blocks are not
                // darkened.
                dst[static_cast<size_t>(x) * 4 + static_cast<size_t>(c)] =
                    static_cast<uint8_t>((sum[c] + n / 2) / n);
            }
        }
    }
    return out;
}

}  // namespace Platform::Effects
