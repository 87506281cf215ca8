// PNG pictures to and from straight RGBA Bitmaps (libpng). Decoding accepts every colour type and bit depth
// (palette, grey, 16-bit, interlaced, with or without transparency) and refuses, with a reason code, data
// that is truncated, damaged (a bad CRC, a broken deflate stream) or larger than the limits allow; the size
// is checked from the header before the pixels are allocated. Any thread; no state is shared.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/render/bitmap.h"
#include "platform/render/image_limits.h"
#include "platform/render/image_result.h"

namespace Platform::Render {

class PngCodec {
  public:
    PngCodec() = delete;

    // zlib's levels: 1 is fast (screenshots every few frames), 9 small; 6 is zlib's own default.
    static constexpr int DEFAULT_COMPRESSION = 6;

    // `source` names the data in messages ("Textures/bg.png").
    static ImageResult<Bitmap> Decode(std::span<const uint8_t> bytes, std::string_view source,
                                      const ImageLimits& limits = {});
    // An opaque picture is written as RGB, any other as RGBA, 8 bits per channel.
    static ImageResult<std::vector<uint8_t>> Encode(const Bitmap& bitmap,
                                                    int compressionLevel = DEFAULT_COMPRESSION);
};

}  // namespace Platform::Render
