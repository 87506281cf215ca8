// Feeds hostile bytes to the picture decoders that read bundle assets (PNG and JPG). The first byte picks
// how the rest is used: as a whole file for the sniffing entry or for either decoder, or as overwrites and
// a cut applied to a valid small file of each format, which reaches the checks deep inside the decoders
// that random bytes rarely get past. A decoded picture is encoded again, so the encoders see odd sizes
// too. Tight limits keep every input's memory small.
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "platform/render/bitmap.h"
#include "platform/render/image_codec.h"
#include "platform/render/jpeg_codec.h"
#include "platform/render/png_codec.h"

namespace {

using namespace Platform::Render;

const ImageLimits LIMITS{2048, 1 << 20};

Bitmap Sample(bool opaque) {
    Bitmap b(13, 9);
    for (size_t i = 0; i < b.rgba.size(); ++i) {
        b.rgba[i] = static_cast<uint8_t>(i * 37 + (i >> 3));
    }
    for (size_t i = 3; opaque && i < b.rgba.size(); i += 4) {
        b.rgba[i] = 255;
    }
    return b;
}

const std::vector<uint8_t>& ValidPng() {
    static const std::vector<uint8_t> bytes = PngCodec::Encode(Sample(false)).value;
    return bytes;
}

const std::vector<uint8_t>& ValidJpg() {
    static const std::vector<uint8_t> bytes = JpegCodec::Encode(Sample(true), 80).value;
    return bytes;
}

// Pairs of (position, value) overwrite the valid file; a last odd byte cuts it.
std::vector<uint8_t> Mutate(const std::vector<uint8_t>& valid, std::span<const uint8_t> edits) {
    std::vector<uint8_t> bytes = valid;
    size_t i = 0;
    for (; i + 1 < edits.size(); i += 2) {
        bytes[edits[i] * bytes.size() / 256] = edits[i + 1];
    }
    if (i < edits.size()) {
        bytes.resize(edits[i] * bytes.size() / 256);
    }
    return bytes;
}

void Check(const ImageResult<Bitmap>& decoded) {
    if (!decoded) {
        return;
    }
    const Bitmap& b = decoded.value;
    if (b.rgba.size() != static_cast<size_t>(b.width) * static_cast<size_t>(b.height) * 4) {
        __builtin_trap();
    }
    (void)PngCodec::Encode(b, 1);
    (void)JpegCodec::Encode(b, 50);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::span<const uint8_t> rest(data + 1, size - 1);
    switch (data[0] % 5) {
        case 0:
            Check(ImageCodec::Decode(rest, "fuzz", LIMITS));
            break;
        case 1:
            Check(PngCodec::Decode(rest, "fuzz.png", LIMITS));
            break;
        case 2:
            Check(JpegCodec::Decode(rest, "fuzz.jpg", LIMITS));
            break;
        case 3:
            Check(PngCodec::Decode(Mutate(ValidPng(), rest), "edited.png", LIMITS));
            break;
        default:
            Check(JpegCodec::Decode(Mutate(ValidJpg(), rest), "edited.jpg", LIMITS));
            break;
    }
    return 0;
}
