// JPG pictures to and from straight RGBA Bitmaps (libjpeg-turbo). Decoding takes baseline and progressive
// files in grey, YCbCr and CMYK (Adobe's inverted form too) and refuses, with a reason code, data that is
// truncated or damaged (where libjpeg would quietly fill the missing part with grey) or larger than the
// limits allow, checked from the header before the pixels are allocated. Encoding drops alpha, which the
// format cannot hold. Any thread; no state is shared.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/render/bitmap.h"
#include "platform/render/image_limits.h"
#include "platform/render/image_result.h"

namespace Platform::Render {

class JpegCodec {
  public:
    JpegCodec() = delete;

    // The usual default of texture encoders.
    static constexpr int DEFAULT_QUALITY = 75;

    // `source` names the data in messages ("Textures/bg.jpg").
    static ImageResult<Bitmap> Decode(std::span<const uint8_t> bytes, std::string_view source,
                                      const ImageLimits& limits = {});
    // `quality` 1..100 (clamped); 4:2:0 chroma subsampling below 90, none from 90 up.
    static ImageResult<std::vector<uint8_t>> Encode(const Bitmap& bitmap, int quality = DEFAULT_QUALITY);
};

}  // namespace Platform::Render
