/*
 * Decodes JPG bytes to RGBA bitmaps and encodes bitmaps to JPG through libjpeg, turning its error
 * callbacks into result codes. Decode works in two steps that libjpeg may jump out of: ReadHeader
 * finds the size, then Decode checks the limits and allocates the bitmap, then ReadPixels fills
 * it. Encode does its libjpeg work in one such step, WritePicture. Each step calls setjmp afresh,
 * because a jump target is valid only while the function that set it is running. The guards and
 * the bitmap live in the callers, so a jump skips none of their destructors.
 */
#include "platform/render/jpeg_codec.h"

// libjpeg's header needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <string>

#include "platform/render/bitmap_checks.h"

namespace Platform::Render {
namespace {

// Everything libjpeg's callbacks touch. A plain aggregate: libjpeg leaves its frames by longjmp, which must
// not skip a destructor, so the jumping frames hold nothing else.
struct JpegErrors {
    // Must stay the first member: the callbacks get a pointer to this manager and cast it back to
    // the whole JpegErrors.
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    bool truncated = false;
    bool corrupt = false;
};

// libjpeg does not expect this callback to return, and its default one ends the process. This one
// keeps the text and jumps to the setjmp of the running step, which then returns false.
void OnErrorExit(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings are how libjpeg reports damage it papers over: a premature end (filled with grey) or corrupt
// entropy data. Either makes the picture wrong, so both refuse it.
void OnMessage(j_common_ptr info, int level) {
    // Warnings have level -1; levels from 0 up are trace messages and say nothing about damage.
    if (level >= 0) {
        return;
    }
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (info->err->msg_code == JWRN_JPEG_EOF) {
        errors->truncated = true;
    } else {
        errors->corrupt = true;
        // Keeps the text of the first such warning; a fatal error that follows overwrites it in
        // OnErrorExit.
        if (errors->message[0] == '\0') {
            (*info->err->format_message)(info, errors->message);
        }
    }
}

void InstallErrors(JpegErrors& errors) {
    // Fills the whole callback table, so the two replacements have to come after it.
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnErrorExit;
    errors.manager.emit_message = OnMessage;
}

struct Decoder {
    jpeg_decompress_struct info{};
    JpegErrors errors;
    // Stays false when jpeg_create_decompress itself jumps out, so the guard does not destroy a
    // struct that was never set up.
    bool created = false;
};

bool ReadHeader(Decoder& d, const uint8_t* data, size_t size) {
    if (setjmp(d.errors.jump) != 0) {
        return false;
    }
    jpeg_create_decompress(&d.info);
    d.created = true;
    // libjpeg reads from `data` in place, so the bytes must stay valid until ReadPixels is done.
    jpeg_mem_src(&d.info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&d.info, TRUE);
    // libjpeg turns YCCK into CMYK but not CMYK into RGB, so those files come out as CMYK and go
    // through CmykToRgba. The others are converted to RGBA by libjpeg itself, with alpha 255.
    const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
    d.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    return true;
}

// Brings both forms to the light each ink lets through, 255 meaning no ink, and multiplies colour
// by black with rounding. Inverted bytes of 200 and 128 give (200 * 128 + 127) / 255 = 100; the
// plain form stores the same pixel as 55 and 127.
void CmykToRgba(const uint8_t* cmyk, uint8_t* rgba, int width, bool inverted) {
    for (int x = 0; x < width; ++x, cmyk += 4, rgba += 4) {
        const int k = inverted ? cmyk[3] : 255 - cmyk[3];
        for (int c = 0; c < 3; ++c) {
            const int ink = inverted ? cmyk[c] : 255 - cmyk[c];
            rgba[c] = static_cast<uint8_t>((ink * k + 127) / 255);
        }
        rgba[3] = 255;
    }
}

// `scratch` holds one CMYK row when the file is CMYK.
bool ReadPixels(Decoder& d, Bitmap* bitmap, uint8_t* scratch) {
    if (setjmp(d.errors.jump) != 0) {
        return false;
    }
    jpeg_start_decompress(&d.info);
    // libjpeg writes output_width * output_components bytes a row, so both must match the buffers
    // or it would write past them. No callback ran here, so the message is filled in by hand.
    if (static_cast<int>(d.info.output_width) != bitmap->width ||
        static_cast<int>(d.info.output_height) != bitmap->height || d.info.output_components != 4) {
        std::snprintf(d.errors.message, sizeof d.errors.message, "unexpected output size");
        return false;
    }
    const bool cmyk = d.info.out_color_space == JCS_CMYK;
    while (d.info.output_scanline < d.info.output_height) {
        // Taken before the read, which advances output_scanline; the CMYK conversion below still
        // needs the row just read.
        const int y = static_cast<int>(d.info.output_scanline);
        JSAMPROW row = cmyk ? scratch : bitmap->Row(y);
        if (jpeg_read_scanlines(&d.info, &row, 1) != 1) {
            break;
        }
        if (cmyk) {
            CmykToRgba(scratch, bitmap->Row(y), bitmap->width, d.info.saw_Adobe_marker != 0);
        }
    }
    // Raises an error if rows are missing, so leaving the loop early does not pass for success. It
    // also reads on to the end marker and may still report a warning.
    jpeg_finish_decompress(&d.info);
    return true;
}

class DecoderGuard {
  public:
    explicit DecoderGuard(Decoder& d) : d_(d) {}
    ~DecoderGuard() {
        if (d_.created) {
            jpeg_destroy_decompress(&d_.info);
        }
    }
    DecoderGuard(const DecoderGuard&) = delete;
    DecoderGuard& operator=(const DecoderGuard&) = delete;

  private:
    Decoder& d_;
};

struct Encoder {
    jpeg_compress_struct info{};
    JpegErrors errors;
    bool created = false;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

bool WritePicture(Encoder& e, const Bitmap& bitmap, int quality) {
    if (setjmp(e.errors.jump) != 0) {
        return false;
    }
    jpeg_create_compress(&e.info);
    e.created = true;
    jpeg_mem_dest(&e.info, &e.buffer, &e.size);
    e.info.image_width = static_cast<JDIMENSION>(bitmap.width);
    e.info.image_height = static_cast<JDIMENSION>(bitmap.height);
    e.info.input_components = 4;
    e.info.in_color_space = JCS_EXT_RGBA;
    // Derives its defaults from in_color_space and resets quality and sampling, so it belongs
    // after the first and before the others.
    jpeg_set_defaults(&e.info);
    // TRUE keeps the quantization values within the 8 bits that baseline JPG allows.
    jpeg_set_quality(&e.info, quality, TRUE);
    // The defaults sample luma 2x2 against 1x1 for chroma, which halves the chroma both ways.
    // Equal factors keep it at full size.
    if (quality >= 90) {
        for (int c = 0; c < e.info.num_components; ++c) {
            e.info.comp_info[c].h_samp_factor = 1;
            e.info.comp_info[c].v_samp_factor = 1;
        }
    }
    jpeg_start_compress(&e.info, TRUE);
    while (e.info.next_scanline < e.info.image_height) {
        // libjpeg takes mutable row pointers but only reads through them.
        JSAMPROW row = const_cast<JSAMPROW>(bitmap.Row(static_cast<int>(e.info.next_scanline)));
        jpeg_write_scanlines(&e.info, &row, 1);
    }
    // Flushes the last bytes and sets `buffer` and `size` to the finished file, so Encode reads
    // them only after this step succeeds.
    jpeg_finish_compress(&e.info);
    return true;
}

class EncoderGuard {
  public:
    explicit EncoderGuard(Encoder& e) : e_(e) {}
    ~EncoderGuard() {
        if (e_.created) {
            jpeg_destroy_compress(&e_.info);
        }
        std::free(e_.buffer);
    }
    EncoderGuard(const EncoderGuard&) = delete;
    EncoderGuard& operator=(const EncoderGuard&) = delete;

  private:
    Encoder& e_;
};

std::string Describe(std::string_view source, std::string_view what) {
    std::string text(source);
    text += ": ";
    text += what;
    return text;
}

// Truncation wins when both flags are set.
ImageResult<Bitmap> ReadFailure(const JpegErrors& errors, std::string_view source) {
    if (errors.truncated) {
        return ImageResult<Bitmap>::Fail(
            ImageFailure::Truncated,
            Describe(source, "truncated JPG: the data ends before the picture does"));
    }
    return ImageResult<Bitmap>::Fail(ImageFailure::Corrupt,
                                     Describe(source, std::string("corrupt JPG: ") + errors.message));
}

}  // namespace

ImageResult<Bitmap> JpegCodec::Decode(std::span<const uint8_t> bytes, std::string_view source,
                                      const ImageLimits& limits) {
    if (bytes.empty()) {
        return ImageResult<Bitmap>::Fail(ImageFailure::Empty, Describe(source, "no JPG data"));
    }
    if (bytes.size() < 3 || bytes[0] != 0xff || bytes[1] != 0xd8 || bytes[2] != 0xff) {
        return ImageResult<Bitmap>::Fail(ImageFailure::UnknownFormat,
                                         Describe(source, "not a JPG (no JPG signature)"));
    }
    Decoder decoder;
    InstallErrors(decoder.errors);
    // Set before jpeg_create_decompress, which may already report an error through it and keeps
    // this pointer when it clears the struct.
    decoder.info.err = &decoder.errors.manager;
    DecoderGuard guard(decoder);
    if (!ReadHeader(decoder, bytes.data(), bytes.size())) {
        return ReadFailure(decoder.errors, source);
    }
    const int64_t width = decoder.info.image_width;
    const int64_t height = decoder.info.image_height;
    if (!limits.Allows(width, height)) {
        return ImageResult<Bitmap>::Fail(
            ImageFailure::TooLarge,
            Describe(source, "JPG of " + std::to_string(width) + "x" + std::to_string(height) +
                                 " exceeds the limit of " + std::to_string(limits.maxSide) +
                                 " pixels a side and " + std::to_string(limits.maxPixels) + " pixels"));
    }
    // The limits have held both sides to an int, so the casts lose nothing.
    Bitmap bitmap(static_cast<int>(width), static_cast<int>(height));
    // CMYK also takes 4 bytes a pixel, so one bitmap stride holds a row. For other files this is
    // empty and ReadPixels leaves it alone.
    std::vector<uint8_t> scratch(decoder.info.out_color_space == JCS_CMYK ? bitmap.Stride() : 0);
    // ReadPixels returns true after mere warnings, so the flags are checked too. They also cover
    // warnings from ReadHeader, as both steps share one JpegErrors.
    if (!ReadPixels(decoder, &bitmap, scratch.data()) || decoder.errors.truncated || decoder.errors.corrupt) {
        return ReadFailure(decoder.errors, source);
    }
    return ImageResult<Bitmap>::Success(std::move(bitmap));
}

ImageResult<std::vector<uint8_t>> JpegCodec::Encode(const Bitmap& bitmap, int quality) {
    using Result = ImageResult<std::vector<uint8_t>>;
    if (const char* problem = BitmapProblem(bitmap)) {
        return Result::Fail(ImageFailure::InvalidImage, std::string("cannot encode JPG: ") + problem);
    }
    if (bitmap.width > JPEG_MAX_DIMENSION || bitmap.height > JPEG_MAX_DIMENSION) {
        return Result::Fail(ImageFailure::InvalidImage,
                            "cannot encode JPG: the picture is larger than JPG allows");
    }
    Encoder encoder;
    InstallErrors(encoder.errors);
    encoder.info.err = &encoder.errors.manager;
    EncoderGuard guard(encoder);
    if (!WritePicture(encoder, bitmap, std::clamp(quality, 1, 100))) {
        return Result::Fail(ImageFailure::InvalidImage,
                            std::string("cannot encode JPG: ") + encoder.errors.message);
    }
    // Copied, because the guard frees libjpeg's buffer on return.
    return Result::Success(std::vector<uint8_t>(encoder.buffer, encoder.buffer + encoder.size));
}

}  // namespace Platform::Render
