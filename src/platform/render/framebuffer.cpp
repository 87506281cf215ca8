/*
 * Stores straight colours as premultiplied pixels and converts them back on reading. Regions
 * arrive with y up while rows are stored from the top, so Fill and ToBitmap clip first and then
 * flip, which keeps the row arithmetic inside the buffer. Pixel already counts from the top and
 * needs no flip.
 */
#include "platform/render/framebuffer.h"

#include <algorithm>
#include <cstring>

#include "platform/render/image_limits.h"
#include "platform/render/premultiplied.h"

namespace Platform::Render {

Framebuffer::Framebuffer(int width, int height) {
    if (!ImageLimits{}.Allows(width, height)) {
        // Both sides stay 0, so later fills and reads clip to nothing.
        return;
    }
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
}

void Framebuffer::Fill(const PixelRect& region, Color32 color) {
    const PixelRect r = PixelRect::Intersection(region, Bounds());
    if (r.Empty()) {
        return;
    }
    const uint8_t straight[4] = {color.r, color.g, color.b, color.a};
    uint8_t pixel[4];
    Premultiplied::FromStraight(straight, pixel);
    // The region's upper edge becomes its first stored row: with height_ 100, y 10 and height 20,
    // rows 70 to 89 are filled.
    const int top = height_ - r.YMax();
    uint8_t* first = Row(top) + static_cast<size_t>(r.x) * 4;
    for (int x = 0; x < r.width; ++x) {
        std::memcpy(first + static_cast<size_t>(x) * 4, pixel, 4);
    }
    // The remaining rows copy the finished first one, so the colour is converted once per fill.
    for (int y = top + 1; y < height_ - r.y; ++y) {
        std::memcpy(Row(y) + static_cast<size_t>(r.x) * 4, first, static_cast<size_t>(r.width) * 4);
    }
}

Color32 Framebuffer::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return {};
    }
    uint8_t out[4];
    Premultiplied::ToStraight(Row(y) + static_cast<size_t>(x) * 4, out);
    return {out[0], out[1], out[2], out[3]};
}

Bitmap Framebuffer::ToBitmap() const {
    return ToBitmap(Bounds());
}

Bitmap Framebuffer::ToBitmap(const PixelRect& region) const {
    const PixelRect r = PixelRect::Intersection(region, Bounds());
    Bitmap bitmap(r.width, r.height);
    for (int y = 0; y < r.height; ++y) {
        const uint8_t* in = Row(height_ - r.YMax() + y) + static_cast<size_t>(r.x) * 4;
        uint8_t* out = bitmap.Row(y);
        for (int x = 0; x < r.width; ++x, in += 4, out += 4) {
            Premultiplied::ToStraight(in, out);
        }
    }
    return bitmap;
}

}  // namespace Platform::Render
