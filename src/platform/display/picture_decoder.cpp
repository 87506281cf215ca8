/*
 * Decodes encoded pictures through the image codec and turns its result into the engine's own: a
 * status, a shared bitmap on success, a detail text on failure. Install hands Decode to Texture2D,
 * which can then call it without knowing the codec.
 */
#include "platform/display/picture_decoder.h"

#include <memory>
#include <string>
#include <string_view>

#include "platform/render/image_codec.h"

namespace Platform::Display {
namespace {

// Failures not listed here, including kinds added later, count as corrupt data.
ImageDecodeStatus StatusOf(Render::ImageFailure failure) {
    switch (failure) {
        case Render::ImageFailure::None:
            return ImageDecodeStatus::Ok;
        case Render::ImageFailure::Empty:
            return ImageDecodeStatus::Empty;
        case Render::ImageFailure::UnknownFormat:
            return ImageDecodeStatus::Unsupported;
        case Render::ImageFailure::TooLarge:
            return ImageDecodeStatus::TooLarge;
        default:
            return ImageDecodeStatus::Corrupt;
    }
}

}  // namespace

void PictureDecoder::Install() {
    Texture2D::SetDecoder(&PictureDecoder::Decode);
}

ImageDecodeResult PictureDecoder::Decode(std::span<const uint8_t> encoded) {
    Render::ImageLimits limits;
    limits.maxSide = Texture2D::MAX_SIZE;
    // The texture's name goes into the log line: the codec's own message needs no name of its own.
    constexpr std::string_view SOURCE = "picture";
    Render::ImageResult<Render::Bitmap> decoded = Render::ImageCodec::Decode(encoded, SOURCE, limits);
    ImageDecodeResult result;
    result.status = StatusOf(decoded.failure);
    if (decoded) {
        // The pixels are moved into the shared bitmap, so `decoded.value` must not be used
        // afterwards.
        result.bitmap = std::make_shared<const Render::Bitmap>(std::move(decoded.value));
    } else {
        const std::string prefix = std::string(SOURCE) + ": ";
        // "picture: bad header" becomes "bad header"; a message without the prefix is passed on
        // whole.
        result.detail =
            decoded.message.starts_with(prefix) ? decoded.message.substr(prefix.size()) : decoded.message;
    }
    return result;
}

}  // namespace Platform::Display
