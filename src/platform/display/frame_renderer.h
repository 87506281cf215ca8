// Draws the interface's draw lists (one per drawing canvas, lowest first, then the immediate-mode GUI's)
// into one framebuffer the size of the screen, repainting only what changed: a list whose version moved
// is turned into the rasterizer's form again and compared batch by batch with the last one, and only the
// old and new bounds of batches that differ are filled with the background and drawn again. A frame where
// no list changed costs a comparison of versions and allocates nothing. Presenting is not done here.
// Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/display/texture_cache.h"
#include "platform/math/color32.h"
#include "platform/render/dirty_region.h"
#include "platform/render/draw_list.h"
#include "platform/render/framebuffer.h"
#include "platform/render/rasterizer.h"
#include "platform/ui/draw_list.h"

namespace Platform::Display {

class FrameRenderer {
  public:
    static constexpr Color32 BACKGROUND{0, 0, 0, 255};

    struct Stats {
        uint64_t framesDrawn = 0;    // frames in which some pixel was painted again
        uint64_t pixelsPainted = 0;  // over all frames
        int64_t lastPixels = 0;      // painted in the last frame drawn
        size_t lastRects = 0;
    };

    // Brings the framebuffer up to date with `lists` on a `width` x `height` screen. True when any pixel
    // was painted.
    bool Render(std::span<const UI::DrawList* const> lists, int width, int height);
    // The next Render paints everything.
    void Invalidate() { full_ = true; }

    const Render::Framebuffer& Frame() const { return frame_; }
    // What the last Render painted.
    const Render::DirtyRegion& LastDirty() const { return dirty_; }
    const Stats& GetStats() const { return stats_; }
    // The lists in the rasterizer's form, as last drawn (for benchmarks and tests).
    std::vector<const Render::DrawList*> Converted() const;

  private:
    struct Mark {
        uint64_t hash = 0;
        Render::PixelRect bounds;
    };
    struct Layer {
        const UI::DrawList* source = nullptr;
        uint64_t version = 0;
        size_t vertexCount = 0;
        Render::DrawList list;
        std::vector<Mark> marks;
        std::vector<Mark> previous;
    };

    void Resize(int width, int height);
    void Restructure(std::span<const UI::DrawList* const> lists);
    // True when the layer changed and was converted again.
    bool Refresh(Layer& layer);
    void Convert(Layer& layer);
    void CompareMarks(const Layer& layer);
    void AddAllMarks(const std::vector<Mark>& marks);
    void Paint();

    Render::Framebuffer frame_;
    Render::Rasterizer rasterizer_;
    Render::DirtyRegion dirty_;
    TextureCache textures_;
    std::vector<Layer> layers_;
    std::vector<Render::Vertex> stream_;
    bool full_ = true;
    Stats stats_;
};

}  // namespace Platform::Display
