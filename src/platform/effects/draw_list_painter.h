// Paints the interface's draw lists into a framebuffer with the software rasterizer, in their order:
// what a screen capture (and a test's golden image) needs from the interface. Textures are prepared once
// per picture and kept while later paints still use them. One thread at a time.
#pragma once

#include <memory>
#include <vector>

#include "platform/math/color32.h"
#include "platform/render/draw_list.h"
#include "platform/render/framebuffer.h"
#include "platform/render/rasterizer.h"
#include "platform/render/texture.h"
#include "platform/ui/draw_list.h"

namespace Platform::Effects {

class DrawListPainter {
  public:
    // Clears `target` to `background` and draws the lists over it.
    void Paint(const std::vector<const UI::DrawList*>& lists, Render::Framebuffer& target,
               Color32 background);
    // The interface as it is now: its canvases laid out and their lists built, at the screen's size.
    Render::Framebuffer PaintScreen(Color32 background);

  private:
    struct Prepared {
        std::shared_ptr<const Render::Bitmap> bitmap;
        std::unique_ptr<Render::Texture> texture;
        bool used = false;
    };
    const Render::Texture* TextureFor(const std::shared_ptr<const Render::Bitmap>& bitmap);
    void Convert(const UI::DrawList& list);

    std::vector<Prepared> textures_;
    std::vector<Render::Vertex> stream_;
    Render::DrawList frame_;
    Render::Rasterizer rasterizer_;
};

}  // namespace Platform::Effects
