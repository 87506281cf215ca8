// Joins the engine's textures to the picture codecs: encoded PNG and JPG bytes (a bundle's pictures, a
// script's LoadImage) are decoded by signature, within the largest texture the engine takes, so that a
// hostile header is refused before its pixels are allocated.
#pragma once

#include <cstdint>
#include <span>

#include "platform/engine/texture2d.h"

namespace Platform::Display {

class PictureDecoder {
  public:
    PictureDecoder() = delete;

    // Sets the engine's texture decoder (Texture2D::SetDecoder).
    static void Install();
    static ImageDecodeResult Decode(std::span<const uint8_t> encoded);
};

}  // namespace Platform::Display
