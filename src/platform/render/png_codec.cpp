/*
 * Decodes PNG bytes to 8-bit RGBA bitmaps and encodes bitmaps to PNG through libpng. Decode runs
 * ReadHeader, SetUpConversion and ReadPixels in that order on one libpng struct, checking the
 * limits after the first and the row size after the second, before the bitmap is allocated. Encode
 * leaves the libpng work to WritePicture, whose bytes OnWrite gathers in a vector. A PngSession
 * carries the data, position and error state between callbacks and callers. Each step sets its own
 * jump target, since one set by a function that has returned is no longer valid.
 */
#include "platform/render/png_codec.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/render/bitmap_checks.h"

namespace Platform::Render {
namespace {

// What the libpng callbacks report back. A plain aggregate: libpng leaves its frames by longjmp, which
// must not skip a destructor, so everything the callbacks touch lives outside the jumping frames.
struct PngSession {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const uint8_t* data = nullptr;
    size_t size = 0;
    // Never passes `size`, so the subtraction in OnRead cannot wrap.
    size_t offset = 0;
    bool truncated = false;
    bool outOfMemory = false;
    // A fixed array, so reporting an error allocates nothing; longer messages are cut at 199
    // characters.
    char error[200] = {};
    // Not owned: points at Encode's local vector and stays null when decoding.
    std::vector<uint8_t>* output = nullptr;
};

// libpng requires that an error handler does not return. This one saves the text and jumps to the
// setjmp of the running step, which returns false.
void OnError(png_structp png, png_const_charp message) {
    auto* session = static_cast<PngSession*>(png_get_error_ptr(png));
    std::snprintf(session->error, sizeof session->error, "%s", message != nullptr ? message : "error");
    png_longjmp(png, 1);
}

// Given so that libpng does not print warnings to stderr; they do not fail the operation.
void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, size_t length) {
    auto* session = static_cast<PngSession*>(png_get_io_ptr(png));
    // Compares with what is left, as offset + length could overflow. With 100 bytes and an offset
    // of 90, a request for 20 exceeds the 10 left and counts as truncated.
    if (length > session->size - session->offset) {
        session->truncated = true;
        // Does not return, so the copy below is not reached.
        png_error(png, "the data ends before the picture does");
    }
    std::memcpy(out, session->data + session->offset, length);
    session->offset += length;
}

void OnWrite(png_structp png, png_bytep in, size_t length) {
    auto* session = static_cast<PngSession*>(png_get_io_ptr(png));
    try {
        session->output->insert(session->output->end(), in, in + length);
    } catch (...) {
        // An exception must not pass through libpng's C frames, so it becomes a flag. The error is
        // raised after the handler has ended, because a jump out of it would skip the clean-up of
        // the exception.
        session->outOfMemory = true;
    }
    if (session->outOfMemory) {
        png_error(png, "out of memory");
    }
}

// The bytes are already in memory. A null callback would make libpng use its default, which treats
// the io pointer as a FILE.
void OnFlush(png_structp) {}

// Reads the chunks up to the pixels: nothing of the picture's size is allocated yet (libpng allocates its
// row buffers only once the conversions are set up). The frame holds no object with a destructor (libpng
// may longjmp out of it).
bool ReadHeader(PngSession& s, uint32_t& width, uint32_t& height) {
    if (setjmp(png_jmpbuf(s.png)) != 0) {
        return false;
    }
    // Lifts libpng's own limits on the sides, so that a large picture reaches the caller's limits
    // and is reported as TooLarge, not as Corrupt.
    png_set_user_limits(s.png, 0x7fffffff, 0x7fffffff);
    png_set_read_fn(s.png, &s, OnRead);
    png_read_info(s.png, s.info);
    width = png_get_image_width(s.png, s.info);
    height = png_get_image_height(s.png, s.info);
    return true;
}

// Converts every colour type and depth to 8-bit RGBA.
bool SetUpConversion(PngSession& s, size_t& rowBytes) {
    if (setjmp(png_jmpbuf(s.png)) != 0) {
        return false;
    }
    const int colorType = png_get_color_type(s.png, s.info);
    png_set_scale_16(s.png);
    // Turns palettes into RGB, grey of fewer than 8 bits into 8, and a transparency chunk into
    // alpha.
    png_set_expand(s.png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(s.png);
    }
    // Adds an opaque alpha only to pixels that have none by now.
    png_set_add_alpha(s.png, 0xff, PNG_FILLER_AFTER);
    // Lets the passes of an interlaced file be merged into whole rows; it must come before
    // png_read_update_info.
    png_set_interlace_handling(s.png);
    // Applies the conversions to `info`, so the row size read next is that of the converted rows.
    png_read_update_info(s.png, s.info);
    rowBytes = png_get_rowbytes(s.png, s.info);
    return true;
}

bool ReadPixels(PngSession& s, png_bytepp rows) {
    if (setjmp(png_jmpbuf(s.png)) != 0) {
        return false;
    }
    png_read_image(s.png, rows);
    // Reads the chunks after the pixels up to the end chunk, so a file cut off behind its last row
    // is still refused.
    png_read_end(s.png, nullptr);
    return true;
}

bool WritePicture(PngSession& s, const Bitmap& bitmap, bool opaque, int level) {
    if (setjmp(png_jmpbuf(s.png)) != 0) {
        return false;
    }
    png_set_write_fn(s.png, &s, OnWrite, OnFlush);
    png_set_compression_level(s.png, level);
    // Choosing a filter per row costs more than the fast levels gain; one cheap filter keeps them fast.
    if (level <= 2) {
        png_set_filter(s.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    }
    png_set_IHDR(s.png, s.info, static_cast<uint32_t>(bitmap.width), static_cast<uint32_t>(bitmap.height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(s.png, s.info);
    if (opaque) {
        // Makes libpng skip the fourth byte of each RGBA pixel. It comes after png_write_info,
        // because it depends on the colour type that libpng takes from the header written there.
        png_set_filler(s.png, 0, PNG_FILLER_AFTER);
    }
    for (int y = 0; y < bitmap.height; ++y) {
        png_write_row(s.png, bitmap.Row(y));
    }
    png_write_end(s.png, nullptr);
    return true;
}

// Owns the two libpng structs of a session. A failure of either create call leaves `info` null, so
// the caller tests only that. libpng keeps the session's address for its callbacks, so the session
// must outlive this object and stay in place.
class ReadStructs {
  public:
    explicit ReadStructs(PngSession& s) : s_(s) {
        s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, OnError, OnWarning);
        s.info = s.png != nullptr ? png_create_info_struct(s.png) : nullptr;
    }
    ~ReadStructs() { png_destroy_read_struct(&s_.png, &s_.info, nullptr); }
    ReadStructs(const ReadStructs&) = delete;
    ReadStructs& operator=(const ReadStructs&) = delete;

  private:
    PngSession& s_;
};

class WriteStructs {
  public:
    explicit WriteStructs(PngSession& s) : s_(s) {
        s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, OnError, OnWarning);
        s.info = s.png != nullptr ? png_create_info_struct(s.png) : nullptr;
    }
    ~WriteStructs() { png_destroy_write_struct(&s_.png, &s_.info); }
    WriteStructs(const WriteStructs&) = delete;
    WriteStructs& operator=(const WriteStructs&) = delete;

  private:
    PngSession& s_;
};

std::string Describe(std::string_view source, std::string_view what) {
    std::string text(source);
    text += ": ";
    text += what;
    return text;
}

ImageResult<Bitmap> ReadFailure(const PngSession& s, std::string_view source) {
    if (s.truncated) {
        return ImageResult<Bitmap>::Fail(
            ImageFailure::Truncated,
            Describe(source, "truncated PNG: the data ends before the picture does"));
    }
    return ImageResult<Bitmap>::Fail(ImageFailure::Corrupt,
                                     Describe(source, std::string("corrupt PNG: ") + s.error));
}

// The pointers lead into the bitmap's own pixels, so it must not be moved or resized until
// ReadPixels is done.
std::vector<png_bytep> RowPointers(Bitmap& bitmap) {
    std::vector<png_bytep> rows(static_cast<size_t>(bitmap.height));
    for (int y = 0; y < bitmap.height; ++y) {
        rows[static_cast<size_t>(y)] = bitmap.Row(y);
    }
    return rows;
}

}  // namespace

ImageResult<Bitmap> PngCodec::Decode(std::span<const uint8_t> bytes, std::string_view source,
                                     const ImageLimits& limits) {
    if (bytes.empty()) {
        return ImageResult<Bitmap>::Fail(ImageFailure::Empty, Describe(source, "no PNG data"));
    }
    // The size test keeps png_sig_cmp within the data. The offset stays 0, as libpng reads the
    // signature again itself.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        return ImageResult<Bitmap>::Fail(ImageFailure::UnknownFormat,
                                         Describe(source, "not a PNG (no PNG signature)"));
    }
    PngSession session;
    session.data = bytes.data();
    session.size = bytes.size();
    ReadStructs structs(session);
    if (session.info == nullptr) {
        return ImageResult<Bitmap>::Fail(ImageFailure::Corrupt, Describe(source, "libpng could not start"));
    }
    uint32_t width = 0;
    uint32_t height = 0;
    if (!ReadHeader(session, width, height)) {
        return ReadFailure(session, source);
    }
    // By default 16385x1 fails on its side, and 16384x16384 on its 268435456 pixels against
    // 67108864.
    if (!limits.Allows(width, height)) {
        return ImageResult<Bitmap>::Fail(
            ImageFailure::TooLarge,
            Describe(source, "PNG of " + std::to_string(width) + "x" + std::to_string(height) +
                                 " exceeds the limit of " + std::to_string(limits.maxSide) +
                                 " pixels a side and " + std::to_string(limits.maxPixels) + " pixels"));
    }
    size_t rowBytes = 0;
    if (!SetUpConversion(session, rowBytes)) {
        return ReadFailure(session, source);
    }
    // libpng writes rowBytes through each row pointer, so any other size would not fit the
    // bitmap's rows.
    if (rowBytes != static_cast<size_t>(width) * Bitmap::CHANNELS) {
        return ImageResult<Bitmap>::Fail(ImageFailure::Corrupt,
                                         Describe(source, "corrupt PNG: unexpected row size"));
    }
    Bitmap bitmap(static_cast<int>(width), static_cast<int>(height));
    std::vector<png_bytep> rows = RowPointers(bitmap);
    if (!ReadPixels(session, rows.data())) {
        return ReadFailure(session, source);
    }
    return ImageResult<Bitmap>::Success(std::move(bitmap));
}

ImageResult<std::vector<uint8_t>> PngCodec::Encode(const Bitmap& bitmap, int compressionLevel) {
    using Result = ImageResult<std::vector<uint8_t>>;
    if (const char* problem = BitmapProblem(bitmap)) {
        return Result::Fail(ImageFailure::InvalidImage, std::string("cannot encode PNG: ") + problem);
    }
    // A picture without transparency is written as RGB, which leaves out the alpha channel.
    const bool opaque = IsOpaque(bitmap);
    std::vector<uint8_t> output;
    // Only a first guess to save regrowth: 16384 bytes of pixels reserve 5120, and OnWrite extends
    // the vector when that is too little.
    output.reserve(bitmap.rgba.size() / 4 + 1024);
    PngSession session;
    session.output = &output;
    WriteStructs structs(session);
    if (session.info == nullptr) {
        return Result::Fail(ImageFailure::InvalidImage, "cannot encode PNG: libpng could not start");
    }
    if (!WritePicture(session, bitmap, opaque, std::clamp(compressionLevel, 0, 9))) {
        return Result::Fail(ImageFailure::InvalidImage, std::string("cannot encode PNG: ") + session.error);
    }
    return Result::Success(std::move(output));
}

}  // namespace Platform::Render
