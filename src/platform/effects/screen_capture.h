// Renders the screen now, for a capture of it (the captured-screen blur image): by default the
// interface's canvases laid out and painted with the software rasterizer (DrawListPainter) over opaque
// black, with only the layers of `layerMask` drawn (RenderLayers). A presenter that renders more than the
// interface sets its own renderer. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/render/framebuffer.h"

namespace Platform::Effects {

class ScreenCapture {
  public:
    ScreenCapture() = delete;

    using Renderer = std::function<Render::Framebuffer(uint32_t layerMask)>;

    // Null: the default.
    static void SetRenderer(Renderer renderer);
    static Render::Framebuffer Capture(uint32_t layerMask);
};

}  // namespace Platform::Effects
