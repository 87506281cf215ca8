// The renderer's textures for the interface's pictures: a draw list names a picture by its shared bitmap,
// and the rasterizer samples a Texture (premultiplied, padded). Each bitmap is turned into a texture once
// and kept while the bitmap lives; pictures that already are textures elsewhere (the glyph atlas, a bitmap
// font's sheet) are bound to a stand-in bitmap instead of being copied. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/bitmap.h"
#include "platform/render/texture.h"

namespace Platform::Display {

class TextureCache {
  public:
    // The texture drawn for `bitmap`; null for none. Valid until the next Sweep.
    const Render::Texture* Get(const std::shared_ptr<const Render::Bitmap>& bitmap);
    // Forgets textures whose bitmaps are gone.
    void Sweep();
    size_t Count() const { return entries_.size(); }

    // `standIn` is drawn as `texture` by every cache until it is unbound; neither is owned.
    static void Bind(const Render::Bitmap* standIn, const Render::Texture* texture);
    static void Unbind(const Render::Bitmap* standIn);
    static const Render::Texture* Bound(const Render::Bitmap* standIn);

  private:
    struct Entry {
        std::weak_ptr<const Render::Bitmap> bitmap;
        std::unique_ptr<Render::Texture> texture;
    };
    std::unordered_map<const Render::Bitmap*, Entry> entries_;
};

}  // namespace Platform::Display
