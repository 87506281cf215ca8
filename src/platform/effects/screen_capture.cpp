/*
 * Captures the screen through the installed renderer or, when none is set, by painting the
 * interface itself.
 */
#include "platform/effects/screen_capture.h"

#include "platform/effects/draw_list_painter.h"
#include "platform/engine/render_layers.h"

namespace Platform::Effects {
namespace {

ScreenCapture::Renderer& Installed() {
    static ScreenCapture::Renderer renderer;
    return renderer;
}

Render::Framebuffer PaintInterface(uint32_t layerMask) {
    static DrawListPainter painter;
    // The layer override has to stay in scope until PaintScreen has returned, or the mask would
    // not apply to the painting.
    const RenderLayers::Override only(layerMask);
    return painter.PaintScreen(Color32{0, 0, 0, 255});
}

}  // namespace

void ScreenCapture::SetRenderer(Renderer renderer) {
    Installed() = std::move(renderer);
}

Render::Framebuffer ScreenCapture::Capture(uint32_t layerMask) {
    // An empty std::function tests false, which selects the default.
    if (const Renderer& renderer = Installed()) {
        return renderer(layerMask);
    }
    return PaintInterface(layerMask);
}

}  // namespace Platform::Effects
