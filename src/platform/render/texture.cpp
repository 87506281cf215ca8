/*
 * Keeps a premultiplied copy of a picture together with its padding, opacity flag and generation.
 * Each change of pixels follows the same order: write the texels, refresh the padding from them,
 * settle the opacity, then raise the generation. Sizes pass through Resize, which is the one place
 * that allocates. Both writers clip to the texture first and leave everything untouched, the
 * generation too, when nothing overlaps.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cstring>

#include "platform/render/bitmap_checks.h"
#include "platform/render/image_limits.h"
#include "platform/render/premultiplied.h"

namespace Platform::Render {

Texture::Texture(const Bitmap& bitmap) {
    if (BitmapProblem(bitmap) != nullptr) {
        return;
    }
    Resize(bitmap.width, bitmap.height);
    Write(bitmap, 0, 0);
}

Texture::Texture(int width, int height) {
    Resize(width, height);
}

void Texture::Write(const Bitmap& bitmap, int x, int y) {
    if (BitmapProblem(bitmap) != nullptr) {
        return;
    }
    // The clipped area in texture coordinates. A bitmap 10 wide written at x = -3 covers columns 0
    // to 6, and reading starts at its column 3.
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + bitmap.width, width_);
    const int y1 = std::min(y + bitmap.height, height_);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    for (int row = y0; row < y1; ++row) {
        const uint8_t* in = bitmap.Row(row - y) + static_cast<size_t>(x0 - x) * 4;
        uint8_t* out = MutableRow(row) + static_cast<size_t>(x0) * 4;
        for (int col = x0; col < x1; ++col, in += 4, out += 4) {
            Premultiplied::FromStraight(in, out);
        }
    }
    RefreshPadding(y0, y1 - 1, x1 == width_);
    // A straight write can make the texture opaque or end that, so the whole picture is scanned.
    RecountOpacity();
    ++generation_;
}

void Texture::WriteCoverage(std::span<const uint8_t> coverage, int width, int height, int x, int y) {
    // The span must hold width x height bytes, or the row arithmetic below would read past its
    // end.
    if (width <= 0 || height <= 0 ||
        coverage.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) {
        return;
    }
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + width, width_);
    const int y1 = std::min(y + height, height_);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    for (int row = y0; row < y1; ++row) {
        const uint8_t* in =
            coverage.data() + static_cast<size_t>(row - y) * static_cast<size_t>(width) + (x0 - x);
        uint8_t* out = MutableRow(row) + static_cast<size_t>(x0) * 4;
        for (int col = x0; col < x1; ++col, ++in, out += 4) {
            // Premultiplied white has all four channels equal to its alpha: coverage 128 becomes
            // 128, 128, 128, 128.
            std::memset(out, *in, 4);
        }
    }
    RefreshPadding(y0, y1 - 1, x1 == width_);
    // The scan is needed only to find out whether an opaque texture has lost that; a false flag
    // stays false, which saves a full pass for each glyph.
    if (opaque_) {
        RecountOpacity();
    }
    ++generation_;
}

void Texture::Resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (!ImageLimits{}.Allows(width, height)) {
        width = height = 0;
    }
    // The same size keeps pixels and generation. An empty buffer goes on, so that even a 0 x 0
    // texture gets its one padding texel.
    if (width == width_ && height == height_ && !pixels_.empty()) {
        return;
    }
    std::vector<uint8_t> old = std::move(pixels_);
    // Read before width_ changes, because RowBytes depends on it. Growing from 4 x 4 to 6 x 6
    // copies 16 bytes per row from a stride of 20 to one of 28; the old padding column is left
    // behind.
    const size_t oldRowBytes = RowBytes();
    const int keepRows = std::min(height, height_);
    const size_t keepBytes = static_cast<size_t>(std::min(width, width_)) * 4;
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(height_ + 1) * RowBytes(), 0);
    for (int row = 0; row < keepRows; ++row) {
        std::memcpy(MutableRow(row), old.data() + static_cast<size_t>(row) * oldRowBytes, keepBytes);
    }
    if (height_ > 0) {
        RefreshPadding(0, height_ - 1, true);
    }
    RecountOpacity();
    ++generation_;
}

void Texture::Clear() {
    // The padding is cleared along with the picture, so it needs no refresh.
    std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
    opaque_ = false;
    ++generation_;
}

Bitmap Texture::ToBitmap() const {
    Bitmap bitmap(width_, height_);
    for (int y = 0; y < height_; ++y) {
        const uint8_t* in = Row(y);
        uint8_t* out = bitmap.Row(y);
        for (int x = 0; x < width_; ++x, in += 4, out += 4) {
            Premultiplied::ToStraight(in, out);
        }
    }
    return bitmap;
}

// Both rows are inclusive. The column goes first, since copying the last row also carries the
// corner texel into the padding row.
void Texture::RefreshPadding(int firstRow, int lastRow, bool lastColumnChanged) {
    if (width_ <= 0 || height_ <= 0) {
        return;
    }
    if (lastColumnChanged) {
        for (int row = firstRow; row <= lastRow; ++row) {
            uint8_t* r = MutableRow(row);
            std::memcpy(r + static_cast<size_t>(width_) * 4, r + static_cast<size_t>(width_ - 1) * 4, 4);
        }
    }
    if (lastRow == height_ - 1) {
        std::memcpy(MutableRow(height_), MutableRow(height_ - 1), RowBytes());
    }
}

void Texture::RecountOpacity() {
    // An empty texture counts as not opaque. The padding is not scanned, as it only repeats texels
    // that are.
    opaque_ = width_ > 0 && height_ > 0;
    for (int y = 0; y < height_ && opaque_; ++y) {
        const uint8_t* r = Row(y);
        for (int x = 0; x < width_; ++x) {
            if (r[static_cast<size_t>(x) * 4 + 3] != 255) {
                opaque_ = false;
                break;
            }
        }
    }
}

}  // namespace Platform::Render
