/*
 * Recognises a picture by its opening bytes alone, so a match does not promise that the rest
 * decodes.
 */
#include "platform/render/image_format.h"

#include <algorithm>
#include <array>

namespace Platform::Render {

ImageFormat SniffImageFormat(std::span<const uint8_t> bytes) {
    static constexpr std::array<uint8_t, 8> PNG_SIGNATURE{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr std::array<uint8_t, 3> JPG_SIGNATURE{0xff, 0xd8, 0xff};
    // The length test must come first: std::equal reads as many bytes as the signature has, which
    // would overrun shorter input.
    if (bytes.size() >= PNG_SIGNATURE.size() &&
        std::equal(PNG_SIGNATURE.begin(), PNG_SIGNATURE.end(), bytes.begin())) {
        return ImageFormat::Png;
    }
    if (bytes.size() >= JPG_SIGNATURE.size() &&
        std::equal(JPG_SIGNATURE.begin(), JPG_SIGNATURE.end(), bytes.begin())) {
        return ImageFormat::Jpg;
    }
    return ImageFormat::Unknown;
}

}  // namespace Platform::Render
