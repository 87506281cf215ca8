/*
 * Keeps one Layer per source list, holding its converted triangles and a Mark (hash and pixel
 * bounds) for each batch. Render first matches layers to the lists given, then refreshes those
 * that changed, and both steps collect rectangles in dirty_. Paint then redraws every layer inside
 * those rectangles. The order matters: layers must be up to date before anything is painted, and
 * dirty_ is cleared only at the start of a Render, so it can be read afterwards.
 */
#include "platform/display/frame_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Platform::Display {
namespace {

constexpr uint64_t FNV_OFFSET = 1469598103934665603ull;
constexpr uint64_t FNV_PRIME = 1099511628211ull;

// Two floats, a four-byte colour and two more floats make 20 bytes, which leaves no padding whose
// stray values could make equal vertices hash differently.
static_assert(sizeof(Render::Vertex) == 20, "vertices are hashed as their bytes");

// Takes the running hash and returns the next one, so calls can be chained. The result depends on
// the order of the bytes.
uint64_t Mix(uint64_t hash, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * FNV_PRIME;
    }
    return hash;
}

// Hashes the value's bytes, so T must be trivially copyable and should have no padding.
template <typename T>
uint64_t MixValue(uint64_t hash, const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    return Mix(hash, bytes, sizeof(T));
}

Render::Vertex ToVertex(const UI::DrawVertex& v) {
    return {{v.x, v.y}, v.color, {v.u, v.v}};
}

Render::Material MaterialOf(const UI::DrawBatch& batch) {
    Render::Material material;
    material.shader = batch.shader == ShaderKind::Gray ? Render::Shader::Grey : Render::Shader::Default;
    material.tint = Color32::FromColor(batch.tint);
    material.effect = UI::PixelEffectOf(batch.effect);
    return material;
}

// Whole pixels around `rect`, one more on each side for bilinear sampling and edge coverage.
Render::PixelRect Covering(const Rect& rect) {
    // Must come before the conversions below: casting NaN to int is undefined. A rectangle without
    // area covers no pixels.
    if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width) ||
        !std::isfinite(rect.height) || rect.width <= 0 || rect.height <= 0) {
        return {};
    }
    // The limit is 16777216 on either side, so even the widest difference, 33554432, fits an int.
    constexpr double LIMIT = 1 << 24;
    // A span from 10.3 to 20.6 gives 9 to 22, a width of 13 pixels.
    const double x0 = std::clamp(std::floor(static_cast<double>(rect.XMin())) - 1, -LIMIT, LIMIT);
    const double y0 = std::clamp(std::floor(static_cast<double>(rect.YMin())) - 1, -LIMIT, LIMIT);
    const double x1 = std::clamp(std::ceil(static_cast<double>(rect.XMax())) + 1, -LIMIT, LIMIT);
    const double y1 = std::clamp(std::ceil(static_cast<double>(rect.YMax())) + 1, -LIMIT, LIMIT);
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

// The clip is widened by the same margin as the drawn bounds, so pixels partly covered at its edge
// are included.
Render::PixelRect BoundsOf(const UI::DrawBatch& batch) {
    const Render::PixelRect drawn = Covering(batch.bounds);
    return batch.clipped ? Render::PixelRect::Intersection(drawn, Covering(batch.clip)) : drawn;
}

}  // namespace

// The pointers lead into layers_, so a later Render may change or invalidate what they point to.
std::vector<const Render::DrawList*> FrameRenderer::Converted() const {
    std::vector<const Render::DrawList*> lists;
    for (const Layer& layer : layers_) {
        lists.push_back(&layer.list);
    }
    return lists;
}

// The lists must not be null and must stay alive while they are passed, since layers keep their
// addresses and read them again here.
bool FrameRenderer::Render(std::span<const UI::DrawList* const> lists, int width, int height) {
    dirty_.Clear();
    if (width != frame_.Width() || height != frame_.Height()) {
        Resize(width, height);
    }
    Restructure(lists);
    bool converted = false;
    for (Layer& layer : layers_) {
        // Refresh stands first in the condition, so it runs for each layer even after an earlier
        // one has changed.
        converted = Refresh(layer) || converted;
    }
    if (converted) {
        textures_.Sweep();
    }
    // One rectangle for the whole frame replaces the collected ones. The layers were still
    // refreshed above, because Paint draws from their converted form.
    if (full_) {
        dirty_.Clear();
        dirty_.Add(frame_.Bounds());
        full_ = false;
    }
    // A change wholly outside the screen leaves nothing after the cut, and then the frame counts
    // as unchanged and the statistics stay as they were.
    dirty_.CutTo(frame_.Bounds());
    if (dirty_.Empty()) {
        return false;
    }
    Paint();
    return true;
}

// The new framebuffer holds none of the old picture, so everything has to be painted.
void FrameRenderer::Resize(int width, int height) {
    frame_ = Render::Framebuffer(width, height);
    full_ = true;
}

// Matches layers to lists by address and reuses their converted form. With old layers A, B, C and
// new lists A, C, the kept positions are 0, 2 and only B's bounds are repainted. With C, A they
// are 2, 0, out of order, so the bounds of the kept layers are repainted too.
void FrameRenderer::Restructure(std::span<const UI::DrawList* const> lists) {
    const bool same =
        lists.size() == layers_.size() &&
        std::equal(lists.begin(), lists.end(), layers_.begin(),
                   [](const UI::DrawList* list, const Layer& layer) { return list == layer.source; });
    if (same) {
        return;
    }
    std::vector<Layer> next(lists.size());
    std::vector<size_t> kept;  // where the layers that stay were, in their new order
    for (size_t i = 0; i < lists.size(); ++i) {
        const auto found = std::find_if(layers_.begin(), layers_.end(),
                                        [&](const Layer& layer) { return layer.source == lists[i]; });
        if (found == layers_.end()) {
            next[i].source = lists[i];
            // A version no list is expected to have, so that Refresh converts the new layer.
            next[i].version = std::numeric_limits<uint64_t>::max();
            continue;
        }
        kept.push_back(static_cast<size_t>(found - layers_.begin()));
        next[i] = std::move(*found);
        // Marks the old slot as taken: the loop below then skips it, and a list given twice gets a
        // second layer of its own.
        found->source = nullptr;
    }
    // What a removed list drew is painted away; layers that stay but swapped places paint where they are.
    for (const Layer& layer : layers_) {
        if (layer.source != nullptr) {
            AddAllMarks(layer.marks);
        }
    }
    if (!std::is_sorted(kept.begin(), kept.end())) {
        for (const Layer& layer : next) {
            AddAllMarks(layer.marks);
        }
    }
    layers_ = std::move(next);
}

// The vertex count is compared as well as the version, so a list that grew or shrank under the
// same version is still converted.
bool FrameRenderer::Refresh(Layer& layer) {
    const UI::DrawList& source = *layer.source;
    if (layer.version == source.version && layer.vertexCount == source.vertices.size()) {
        return false;
    }
    // Must come before Convert, which clears `marks`. Swapping also keeps both vectors' memory for
    // the next change.
    layer.previous.swap(layer.marks);
    Convert(layer);
    CompareMarks(layer);
    layer.version = source.version;
    layer.vertexCount = source.vertices.size();
    return true;
}

// Rebuilds the layer's triangles and marks, one mark per batch in batch order, which CompareMarks
// relies on to pair them by position.
void FrameRenderer::Convert(Layer& layer) {
    const UI::DrawList& source = *layer.source;
    layer.list.Clear();
    layer.marks.clear();
    for (const UI::DrawBatch& batch : source.batches) {
        stream_.clear();
        // Cut to the indices that exist: a batch starting at 6 with 12 indices in a list of 15
        // ends at 15.
        const size_t end =
            std::min<size_t>(static_cast<size_t>(batch.firstIndex) + batch.indexCount, source.indices.size());
        for (size_t i = batch.firstIndex; i < end; ++i) {
            const uint32_t index = source.indices[i];
            if (index < source.vertices.size()) {
                stream_.push_back(ToVertex(source.vertices[index]));
            }
        }
        const Render::Texture* texture = textures_.Get(batch.texture);
        const Render::Material material = MaterialOf(batch);
        const std::optional<Rect> clip = batch.clipped ? std::optional<Rect>(batch.clip) : std::nullopt;
        layer.list.Begin(texture, material, clip);
        layer.list.AddTriangles(stream_);
        uint64_t hash = Mix(FNV_OFFSET, stream_.data(), stream_.size() * sizeof(Render::Vertex));
        // The texture enters as its address, so a batch that switches to another texture differs
        // even with the same vertices.
        hash = MixValue(hash, texture);
        hash = MixValue(hash, material.shader);
        hash = MixValue(hash, material.tint);
        const Render::PixelEffect& effect = material.effect;
        hash = MixValue(MixValue(MixValue(hash, effect.tone), effect.toneFactor), effect.blend);
        hash = MixValue(MixValue(hash, effect.colorFactor), effect.color);
        if (clip) {
            // The exact clip is hashed because the bounds are whole pixels and would hide a shift
            // of a fraction.
            hash = MixValue(MixValue(MixValue(MixValue(hash, clip->x), clip->y), clip->width), clip->height);
        }
        layer.marks.push_back({hash, BoundsOf(batch)});
    }
}

// Batches are paired by position, so one inserted at the front makes the later ones compare with
// different neighbours and usually repaints them too. A batch without a partner adds just its own
// bounds.
void FrameRenderer::CompareMarks(const Layer& layer) {
    const size_t count = std::max(layer.marks.size(), layer.previous.size());
    for (size_t i = 0; i < count; ++i) {
        const Mark* now = i < layer.marks.size() ? &layer.marks[i] : nullptr;
        const Mark* before = i < layer.previous.size() ? &layer.previous[i] : nullptr;
        if (now != nullptr && before != nullptr && now->hash == before->hash &&
            now->bounds == before->bounds) {
            continue;
        }
        if (now != nullptr) {
            dirty_.Add(now->bounds);
        }
        // The old bounds are needed as well, or a batch that moved would leave its former picture
        // behind.
        if (before != nullptr) {
            dirty_.Add(before->bounds);
        }
    }
}

void FrameRenderer::AddAllMarks(const std::vector<Mark>& marks) {
    for (const Mark& mark : marks) {
        dirty_.Add(mark.bounds);
    }
}

// The fill wipes whatever was in the rectangle, so unchanged layers are drawn again too, in order
// from the lowest up.
void FrameRenderer::Paint() {
    int64_t pixels = 0;
    for (const Render::PixelRect& rect : dirty_.Rects()) {
        frame_.Fill(rect, BACKGROUND);
        for (const Layer& layer : layers_) {
            rasterizer_.Draw(layer.list, frame_, rect);
        }
        pixels += rect.Area();
    }
    ++stats_.framesDrawn;
    stats_.pixelsPainted += static_cast<uint64_t>(pixels);
    stats_.lastPixels = pixels;
    stats_.lastRects = dirty_.Rects().size();
}

}  // namespace Platform::Display
