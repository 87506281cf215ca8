/*
 * Converts the interface's draw lists into the renderer's own list and rasterizes that into a
 * framebuffer. Paint drives the work: Convert turns each batch into a material, an optional clip
 * and a plain run of vertices, and TextureFor supplies the prepared texture. The textures, vertex
 * stream and frame list are members, so later paints reuse them.
 */
#include "platform/effects/draw_list_painter.h"

#include <algorithm>

#include "platform/engine/screen_metrics.h"
#include "platform/ui/ui_system.h"

namespace Platform::Effects {

const Render::Texture* DrawListPainter::TextureFor(const std::shared_ptr<const Render::Bitmap>& bitmap) {
    if (!bitmap) {
        return nullptr;
    }
    // Comparing pointers is enough, since each entry shares ownership of its bitmap and the
    // address cannot be reused meanwhile.
    for (Prepared& p : textures_) {
        if (p.bitmap == bitmap) {
            p.used = true;
            return p.texture.get();
        }
    }
    textures_.push_back(Prepared{bitmap, std::make_unique<Render::Texture>(*bitmap), true});
    // The texture is on the heap, so this pointer survives later growth of the vector.
    return textures_.back().texture.get();
}

void DrawListPainter::Convert(const UI::DrawList& list) {
    for (const UI::DrawBatch& batch : list.batches) {
        Render::Material material;
        material.shader = batch.shader == ShaderKind::Gray ? Render::Shader::Grey : Render::Shader::Default;
        material.tint = Color32::FromColor(batch.tint);
        material.effect = UI::PixelEffectOf(batch.effect);
        std::optional<Rect> clip;
        if (batch.clipped) {
            clip = batch.clip;
        }
        frame_.Begin(TextureFor(batch.texture), material, clip);
        stream_.clear();
        // Stops at the end of the index list if a batch claims more than it holds.
        const uint32_t end = std::min<uint32_t>(batch.firstIndex + batch.indexCount,
                                                static_cast<uint32_t>(list.indices.size()));
        for (uint32_t i = batch.firstIndex; i < end; ++i) {
            const uint32_t index = list.indices[i];
            if (index >= list.vertices.size()) {
                continue;
            }
            const UI::DrawVertex& v = list.vertices[index];
            stream_.push_back(Render::Vertex{{v.x, v.y}, v.color, {v.u, v.v}});
        }
        frame_.AddTriangles(stream_);
    }
}

void DrawListPainter::Paint(const std::vector<const UI::DrawList*>& lists, Render::Framebuffer& target,
                            Color32 background) {
    // Marks are reset here and set again by TextureFor, which shows what this paint used.
    for (Prepared& p : textures_) {
        p.used = false;
    }
    frame_.Clear();
    for (const UI::DrawList* list : lists) {
        if (list != nullptr) {
            Convert(*list);
        }
    }
    target.Clear(background);
    rasterizer_.Draw(frame_, target);
    // Comes after Draw, since the textures must outlive the drawing that samples them.
    std::erase_if(textures_, [](const Prepared& p) { return !p.used; });
}

Render::Framebuffer DrawListPainter::PaintScreen(Color32 background) {
    // Brings the canvases up to date before their lists are fetched.
    UI::UiSystem::ForceUpdateCanvases();
    Render::Framebuffer target(ScreenMetrics::Width(), ScreenMetrics::Height());
    Paint(UI::UiSystem::DrawLists(), target, background);
    return target;
}

}  // namespace Platform::Effects
