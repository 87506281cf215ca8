// One entry for pictures of either format: decoding by signature (a bundle asset named ".png" may hold a
// JPG), encoding to the format asked for, and reading a picture file. Any thread; no state is shared.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "platform/render/bitmap.h"
#include "platform/render/image_format.h"
#include "platform/render/image_limits.h"
#include "platform/render/image_result.h"

namespace Platform::Render {

class ImageCodec {
  public:
    ImageCodec() = delete;

    // Refuses data of neither format with ImageFailure::UnknownFormat; `source` names it in messages.
    static ImageResult<Bitmap> Decode(std::span<const uint8_t> bytes, std::string_view source,
                                      const ImageLimits& limits = {});
    // A file that cannot be read fails with ImageFailure::ReadFailed; one larger than any compressed picture
    // within the limits could be, with ImageFailure::TooLarge before it is read.
    static ImageResult<Bitmap> DecodeFile(const std::filesystem::path& path, const ImageLimits& limits = {});
    // `quality` counts for JPG only (1..100).
    static ImageResult<std::vector<uint8_t>> Encode(const Bitmap& bitmap, ImageFormat format,
                                                    int quality = 75);
};

}  // namespace Platform::Render
