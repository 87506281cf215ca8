// A picture prepared for drawing: premultiplied RGBA, with one extra column and row that repeat the last
// ones, so bilinear sampling at the right and bottom edges reads a neighbour without a bounds check (edges
// clamp, as the interface's sprites do). Made once from a Bitmap and kept; the glyph atlas writes into its
// own texture as glyphs arrive. UV (0,0) is the bottom-left corner and (1,1) the top-right, as on the
// engine; Write and Bitmap rows count from the top. Main thread, or one thread at a time.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/bitmap.h"

namespace Platform::Render {

class Texture {
  public:
    Texture() = default;
    // `bitmap` must be usable (see BitmapProblem); an unusable one gives an empty texture.
    explicit Texture(const Bitmap& bitmap);
    // Fully transparent. A size beyond the ImageLimits (or negative) gives an empty texture, without
    // allocating it.
    Texture(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    // True when every texel has alpha 255: drawing it needs no blending when the tint is opaque too.
    bool IsOpaque() const { return opaque_; }
    // Rises with every change of pixels or size, so a cache of anything drawn from it can tell.
    uint64_t Generation() const { return generation_; }

    // Copies `bitmap` (straight alpha) into the texture with its top-left corner at (x, y), cut to fit.
    void Write(const Bitmap& bitmap, int x, int y);
    // Writes premultiplied white of the given coverage (one byte per texel, rows of `width`), as glyphs are.
    void WriteCoverage(std::span<const uint8_t> coverage, int width, int height, int x, int y);
    // Keeps the pixels that still fit; new area is transparent. A size beyond the ImageLimits empties it.
    void Resize(int width, int height);
    void Clear();

    // Premultiplied RGBA of row `y` (0 = top), `Width() + 1` texels long; row `Height()` is the padding row.
    const uint8_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * RowBytes(); }
    size_t RowBytes() const { return static_cast<size_t>(width_ + 1) * 4; }
    // The picture as straight RGBA, for tests and debugging.
    Bitmap ToBitmap() const;

  private:
    uint8_t* MutableRow(int y) { return pixels_.data() + static_cast<size_t>(y) * RowBytes(); }
    void RefreshPadding(int firstRow, int lastRow, bool lastColumnChanged);
    void RecountOpacity();

    int width_ = 0;
    int height_ = 0;
    bool opaque_ = false;
    uint64_t generation_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace Platform::Render
