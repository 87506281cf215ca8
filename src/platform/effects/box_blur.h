// Blurs a picture for real: repeated box blurs across and down (three passes come close to a Gaussian
// blur), with edges clamped, on premultiplied pixels so that transparent areas do not darken their
// neighbours; and a shrink by whole factors that averages each block, to blur large screens cheaply.
// Stateless; any thread may use it on its own pictures.
#pragma once

#include "platform/render/framebuffer.h"

namespace Platform::Effects {

class BoxBlur {
  public:
    BoxBlur() = delete;

    static constexpr int MAX_RADIUS = 64;
    static constexpr int MAX_ITERATIONS = 8;

    // `radius` pixels each side (clamped to 0..MAX_RADIUS), `iterations` times (0..MAX_ITERATIONS).
    static void Blur(Render::Framebuffer& image, int radius, int iterations);
    // Every `factor` x `factor` block averaged into one pixel (partial blocks at the edges too).
    static Render::Framebuffer Shrink(const Render::Framebuffer& image, int factor);
};

}  // namespace Platform::Effects
