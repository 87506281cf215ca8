/*
 * Tests a bitmap's dimensions before its buffer length, and scans its alpha bytes.
 */
#include "platform/render/bitmap_checks.h"

#include "platform/render/image_limits.h"

namespace Platform::Render {

const char* BitmapProblem(const Bitmap& bitmap) {
    if (bitmap.Empty()) {
        return "the picture is empty";
    }
    if (!ImageLimits{}.Allows(bitmap.width, bitmap.height)) {
        return "the picture exceeds the image limits";
    }
    // Both dimensions are positive and within the limits by now.
    if (bitmap.rgba.size() !=
        static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height) * Bitmap::CHANNELS) {
        return "the picture's buffer does not match its size";
    }
    return nullptr;
}

bool IsOpaque(const Bitmap& bitmap) {
    // Alpha is the last byte of a pixel, at 3, 7, 11 and so on.
    for (size_t i = Bitmap::CHANNELS - 1; i < bitmap.rgba.size(); i += Bitmap::CHANNELS) {
        if (bitmap.rgba[i] != 255) {
            return false;
        }
    }
    return true;
}

}  // namespace Platform::Render
