// The picture file formats the codecs read and write.
#pragma once

#include <cstdint>
#include <span>

namespace Platform::Render {

enum class ImageFormat { Unknown = 0, Png, Jpg };

// By signature, not by file name: bundle asset names say nothing reliable about the bytes.
ImageFormat SniffImageFormat(std::span<const uint8_t> bytes);

}  // namespace Platform::Render
