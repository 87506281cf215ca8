/*
 * Routes pictures to the PNG or JPG codec: decoding goes by the leading bytes, encoding by the
 * format asked for. DecodeFile bounds the file's size, reads it whole into memory and hands it to
 * Decode with the path as the source name, so files and in-memory data share one decoding path.
 */
#include "platform/render/image_codec.h"

#include <fstream>
#include <system_error>

#include "platform/render/jpeg_codec.h"
#include "platform/render/png_codec.h"

namespace Platform::Render {
namespace {

// A compressed picture is never larger than its raw pixels plus format overhead; a file beyond that is no
// picture within the limits, whatever it holds.
uintmax_t LargestFile(const ImageLimits& limits) {
    // The cast comes first so that the product is computed in the wide type. With 1,000,000 pixels
    // and four channels the bound is 8,000,000 + 1,048,576 = 9,048,576 bytes.
    return static_cast<uintmax_t>(limits.maxPixels) * Bitmap::CHANNELS * 2 + (1u << 20);
}

}  // namespace

ImageResult<Bitmap> ImageCodec::Decode(std::span<const uint8_t> bytes, std::string_view source,
                                       const ImageLimits& limits) {
    switch (SniffImageFormat(bytes)) {
        case ImageFormat::Png:
            return PngCodec::Decode(bytes, source, limits);
        case ImageFormat::Jpg:
            return JpegCodec::Decode(bytes, source, limits);
        case ImageFormat::Unknown:
            break;
    }
    std::string message(source);
    // Empty data also sniffs as Unknown, so it is told apart here to get its own failure code.
    if (bytes.empty()) {
        return ImageResult<Bitmap>::Fail(ImageFailure::Empty, message + ": no picture data");
    }
    return ImageResult<Bitmap>::Fail(ImageFailure::UnknownFormat, message + ": neither a PNG nor a JPG");
}

ImageResult<Bitmap> ImageCodec::DecodeFile(const std::filesystem::path& path, const ImageLimits& limits) {
    const std::string source = path.string();
    std::error_code error;
    // The error_code overload lets a missing file become a ReadFailed result instead of an
    // exception.
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return ImageResult<Bitmap>::Fail(ImageFailure::ReadFailed,
                                         source + ": cannot read: " + error.message());
    }
    // Compared before the narrowing cast and the allocation below, so neither has to deal with an
    // oversized file.
    if (size > LargestFile(limits)) {
        return ImageResult<Bitmap>::Fail(ImageFailure::TooLarge,
                                         source + ": a file of " + std::to_string(size) +
                                             " bytes is larger than any picture the limits allow");
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A short read, for instance because the file shrank after it was measured, sets the stream's
    // fail state. Zero bytes go on to Decode, which reports them as Empty.
    if (!in && !bytes.empty()) {
        return ImageResult<Bitmap>::Fail(ImageFailure::ReadFailed, source + ": cannot read the whole file");
    }
    return Decode(bytes, source, limits);
}

ImageResult<std::vector<uint8_t>> ImageCodec::Encode(const Bitmap& bitmap, ImageFormat format, int quality) {
    switch (format) {
        case ImageFormat::Png:
            return PngCodec::Encode(bitmap);
        case ImageFormat::Jpg:
            return JpegCodec::Encode(bitmap, quality);
        // Unknown ends in the InvalidImage result below, as does a value outside the enumerators.
        case ImageFormat::Unknown:
            break;
    }
    return ImageResult<std::vector<uint8_t>>::Fail(ImageFailure::InvalidImage,
                                                   "cannot encode: no picture format");
}

}  // namespace Platform::Render
