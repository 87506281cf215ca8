// Writes frames as PNG files (screenshots): the framebuffer is encoded and written to a temporary file
// beside the target, then renamed over it, so a reader never sees half a picture. Timed apart from
// drawing: the renderer never calls it. Any thread, for a framebuffer no one is drawing into.
#pragma once

#include <filesystem>

#include "platform/render/framebuffer.h"
#include "platform/render/image_result.h"
#include "platform/render/png_codec.h"

namespace Platform::Render {

class PngPresenter {
  public:
    PngPresenter() = delete;

    // Screenshots favour speed over size (zlib level 1).
    static constexpr int SCREENSHOT_COMPRESSION = 1;

    // Creates missing parent directories. The value is the number of bytes written.
    static ImageResult<size_t> Write(const Framebuffer& frame, const std::filesystem::path& path,
                                     int compressionLevel = SCREENSHOT_COMPRESSION);
    // A picture read back from elsewhere (what a window shows).
    static ImageResult<size_t> Write(const Bitmap& picture, const std::filesystem::path& path,
                                     int compressionLevel = SCREENSHOT_COMPRESSION);
};

}  // namespace Platform::Render
