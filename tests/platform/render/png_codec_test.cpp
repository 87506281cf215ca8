/*
 * Checks the PNG encoder and decoder in both directions against outside tools, a Python reference
 * script and ImageMagick, and then checks what they refuse. The tools take paths, so pictures and
 * logs pass through the fixture's temporary directory, and a tool's exit status is asserted before
 * its output is read. The refusal tests work in memory, on headers built byte by byte or on
 * encoded files that are cut or altered. They compare the kind of failure, and for most inputs the
 * message too, so a rejection for the wrong reason also fails.
 */
#include "platform/render/png_codec.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "platform/render/image_codec.h"
#include "platform/render/render_fixtures.h"
#include "support/temp_dir.h"

namespace {

using namespace Platform::Render;
using namespace RenderFixtures;

// Returns only the signature and a complete IHDR chunk, with no IDAT or IEND; a caller that needs
// a whole file appends those. Nothing is validated here, so impossible sizes and depths can be
// written on purpose.
std::vector<uint8_t> Header(uint32_t width, uint32_t height, uint8_t depth, uint8_t colour) {
    std::vector<uint8_t> ihdr;
    for (const uint32_t v : {width, height}) {
        // PNG integers are big-endian, so the top byte goes first: 16385 becomes 0, 0, 64, 1.
        for (int shift = 24; shift >= 0; shift -= 8) {
            ihdr.push_back(static_cast<uint8_t>(v >> shift));
        }
    }
    // The zeros are the compression method, the filter method and no interlacing. They bring IHDR
    // to its fixed 13 bytes: 8 for the size and 5 here.
    ihdr.insert(ihdr.end(), {depth, colour, 0, 0, 0});
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const std::vector<uint8_t> chunk = PngChunk("IHDR", ihdr);
    file.insert(file.end(), chunk.begin(), chunk.end());
    return file;
}

class PngCodecTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so file names can repeat between tests.
    // Within a test the cases of a loop overwrite each other's files.
    TestSupport::TempDir dir;
};

// Our encoder's files, read by an independent decoder (Python's zlib and struct), give back the same
// pixels; opaque pictures are written without alpha.
TEST_F(PngCodecTest, EncodedFilesReadBackExactlyByAnIndependentDecoder) {
    struct Case {
        int width;
        int height;
        bool opaque;
        int level;
        int colourType;
    };
    // Colour type 2 is RGB and 6 is RGBA, so the last field must follow from the opaque flag. The
    // levels include 0, which stores the data without compressing it.
    for (const Case c : {Case{1, 1, true, 6, 2}, Case{37, 23, false, 6, 6}, Case{64, 3, true, 1, 2},
                         Case{5, 41, false, 9, 6}, Case{300, 200, false, 0, 6}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Bitmap picture = Pattern(c.width, c.height, c.opaque, static_cast<uint32_t>(c.width));
        const auto encoded = PngCodec::Encode(picture, c.level);
        ASSERT_TRUE(encoded) << encoded.message;
        WriteBytes(dir / "ours.png", encoded.value);
        ASSERT_EQ(RunTool({PYTHON, PngReference().string(), "decode", (dir / "ours.png").string(),
                           (dir / "back.raw").string()},
                          dir / "python.log"),
                  0)
            << TestSupport::ReadFile(dir / "python.log");
        // The whole log is compared, so the script may print nothing but this line, for example
        // "37 23 6" for the second case.
        EXPECT_EQ(TestSupport::ReadFile(dir / "python.log"), std::to_string(c.width) + " " +
                                                                 std::to_string(c.height) + " " +
                                                                 std::to_string(c.colourType) + "\n");
        EXPECT_EQ(ReadRaw(dir / "back.raw", c.width, c.height).rgba, picture.rgba);
    }
}

// Files of every colour type and filter, written by the independent encoder, decode to the same pixels.
TEST_F(PngCodecTest, DecodesEveryColourTypeAndFilterOfAnIndependentEncoder) {
    struct Case {
        const char* kind;
        Bitmap source;
        Bitmap expected;
    };
    const Bitmap rgba = Pattern(29, 17, false, 3);
    Bitmap rgb = rgba;
    Bitmap grey = rgba;
    Bitmap greyAlpha = rgba;
    Bitmap bits = rgba;
    // Each expected picture is derived from the same source by the reduction its format implies.
    // Formats without alpha must decode with alpha 255, and the grey ones take their level from
    // the red channel alone.
    for (size_t i = 0; i < rgba.rgba.size(); i += 4) {
        rgb.rgba[i + 3] = 255;
        grey.rgba[i + 1] = grey.rgba[i + 2] = grey.rgba[i];
        grey.rgba[i + 3] = 255;
        greyAlpha.rgba[i + 1] = greyAlpha.rgba[i + 2] = greyAlpha.rgba[i];
        // One bit per pixel leaves black or white: a red of 127 becomes 0 and 128 becomes 255.
        const uint8_t bit = rgba.rgba[i] >= 128 ? 255 : 0;
        bits.rgba[i] = bits.rgba[i + 1] = bits.rgba[i + 2] = bit;
        bits.rgba[i + 3] = 255;
    }
    // 23 x 11 is 253 pixels, so the picture cannot need more than the 256 entries a palette can
    // hold.
    const Bitmap few = FewColours(23, 11);
    for (const Case& c : {Case{"rgba8", rgba, rgba}, Case{"rgb8", rgba, rgb}, Case{"grey8", rgba, grey},
                          Case{"greyalpha8", rgba, greyAlpha}, Case{"rgba16", rgba, rgba},
                          Case{"grey1", rgba, bits}, Case{"palette8", few, few}}) {
        SCOPED_TRACE(c.kind);
        WriteRaw(dir / "in.raw", c.source);
        ASSERT_EQ(RunTool({PYTHON, PngReference().string(), "encode", (dir / "in.raw").string(),
                           std::to_string(c.source.width), std::to_string(c.source.height), c.kind,
                           (dir / "theirs.png").string()},
                          dir / "python.log"),
                  0)
            << TestSupport::ReadFile(dir / "python.log");
        const auto decoded = ImageCodec::DecodeFile(dir / "theirs.png");
        ASSERT_TRUE(decoded) << decoded.message;
        EXPECT_EQ(decoded.value.width, c.expected.width);
        EXPECT_EQ(decoded.value.rgba, c.expected.rgba);
    }
}

// ImageMagick's interlaced, palette and 16-bit files decode as ImageMagick itself reads them.
TEST_F(PngCodecTest, DecodesImageMagickFilesAsImageMagickReadsThem) {
    const Bitmap source = Pattern(45, 31, false, 9);
    WriteRaw(dir / "in.raw", source);
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* format;
    };
    for (const Case& c :
         {Case{"interlaced", {"-interlace", "PNG"}, "png32:"}, Case{"palette", {"-colors", "40"}, "png8:"},
          Case{"deep", {"-depth", "16"}, "png64:"}, Case{"grey", {"-colorspace", "Gray"}, "png:"}}) {
        SCOPED_TRACE(c.name);
        // Raw RGBA has no header, so the size and depth must stand before the input name. The
        // case's options come after it and so apply to the picture already read.
        std::vector<std::string> make = {CONVERT,  "-size", "45x31",
                                         "-depth", "8",     "rgba:" + (dir / "in.raw").string()};
        make.insert(make.end(), c.options.begin(), c.options.end());
        make.push_back(std::string(c.format) + (dir / "im.png").string());
        ASSERT_EQ(RunTool(make, dir / "im.log"), 0) << TestSupport::ReadFile(dir / "im.log");
        // ImageMagick's own reading is the reference, not the source: reducing to 40 colours or to
        // grey has already changed the pixels.
        ASSERT_EQ(
            RunTool({CONVERT, (dir / "im.png").string(), "-depth", "8", "rgba:" + (dir / "im.raw").string()},
                    dir / "im.log"),
            0);
        const auto decoded = ImageCodec::DecodeFile(dir / "im.png");
        ASSERT_TRUE(decoded) << decoded.message;
        // 16 bits to 8 may round either way.
        EXPECT_LE(MaxDifference(decoded.value, ReadRaw(dir / "im.raw", 45, 31)), 1);
    }
}

TEST_F(PngCodecTest, ImageMagickReadsOurFilesWithTheirSizeAndAlpha) {
    const auto opaque = PngCodec::Encode(Pattern(70, 30, true));
    const auto clear = PngCodec::Encode(Pattern(12, 90, false));
    ASSERT_TRUE(opaque && clear);
    WriteBytes(dir / "opaque.png", opaque.value);
    WriteBytes(dir / "clear.png", clear.value);
    ASSERT_EQ(RunTool({IDENTIFY, "-format", "%m %w %h %[channels]\n", (dir / "opaque.png").string(),
                       (dir / "clear.png").string()},
                      dir / "identify.log"),
              0);
    // One line per file, in argument order. The opaque picture must show no alpha channel.
    EXPECT_EQ(TestSupport::ReadFile(dir / "identify.log"), "PNG 70 30 srgb\nPNG 12 90 srgba\n");
}

// A hostile header asks for 40000 x 40000 (6.4 GB of pixels): refused from the header, without the
// allocation ever happening.
TEST_F(PngCodecTest, RefusesHugeDimensionsBeforeAllocating) {
    struct Case {
        uint32_t width;
        uint32_t height;
    };
    // 16385 x 1 holds few pixels, so only a limit on the side can refuse it. 0x7fffffff x 2 needs
    // 17179869176 bytes at four per pixel, which would wrap in 32-bit arithmetic.
    for (const Case c :
         {Case{40000, 40000}, Case{16385, 1}, Case{1, 100000}, Case{16384, 16384}, Case{0x7fffffff, 2}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::vector<uint8_t> file = Header(c.width, c.height, 8, 6);
        for (const char* type : {"IDAT", "IEND"}) {
            // The second letter tells the types apart: IDAT gets a short payload, IEND stays
            // empty.
            const std::vector<uint8_t> chunk =
                PngChunk(type, type[1] == 'D' ? std::vector<uint8_t>{0x78, 0x9c, 0x03, 0x00, 0, 0, 0, 1}
                                              : std::vector<uint8_t>{});
            file.insert(file.end(), chunk.begin(), chunk.end());
        }
        const long before = PeakResidentKilobytes();
        const auto decoded = PngCodec::Decode(file, "Textures/huge.png");
        EXPECT_EQ(decoded.failure, ImageFailure::TooLarge);
        EXPECT_NE(decoded.message.find("Textures/huge.png"), std::string::npos) << decoded.message;
        EXPECT_NE(decoded.message.find(std::to_string(c.width)), std::string::npos) << decoded.message;
        // The bound is 64 MiB, whereas 16384 x 16384 pixels at four bytes each would take 1 GiB.
        EXPECT_LT(PeakResidentKilobytes() - before, 64 * 1024);
    }
    // Tighter limits of the caller are honoured the same way.
    const auto small = PngCodec::Encode(Pattern(40, 10, true));
    ASSERT_TRUE(small);
    // The picture is 40 x 10, 400 pixels. Here the side of 40 exceeds 32, next the 400 pixels
    // exceed 399, and last both limits are met exactly, which must be accepted.
    EXPECT_EQ(PngCodec::Decode(small.value, "a", ImageLimits{32, 1 << 20}).failure, ImageFailure::TooLarge);
    EXPECT_EQ(PngCodec::Decode(small.value, "a", ImageLimits{64, 399}).failure, ImageFailure::TooLarge);
    EXPECT_TRUE(PngCodec::Decode(small.value, "a", ImageLimits{40, 400}));
}

// Every cut of a file and every kind of damage is refused with its reason and the source's name.
TEST_F(PngCodecTest, RefusesTruncatedAndDamagedFiles) {
    const auto good = PngCodec::Encode(Pattern(50, 40, false), 6);
    ASSERT_TRUE(good);
    const std::vector<uint8_t>& bytes = good.value;
    // The signature is 8 bytes and the IHDR chunk 25, so 33 cuts cleanly between chunks. IEND
    // takes the last 12 bytes, so size - 13 also removes the final byte of the chunk before it.
    for (size_t cut : {size_t{0}, size_t{4}, size_t{8}, size_t{20}, size_t{33}, size_t{60}, bytes.size() / 2,
                       bytes.size() - 13, bytes.size() - 1}) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const auto decoded = PngCodec::Decode(std::span(bytes).first(cut), "Textures/cut.png");
        EXPECT_FALSE(decoded);
        // Fewer than 8 bytes cannot hold the signature, so the format is unknown; from 8 on it is
        // recognised as a PNG that ends early.
        const ImageFailure expected = cut == 0  ? ImageFailure::Empty
                                      : cut < 8 ? ImageFailure::UnknownFormat
                                                : ImageFailure::Truncated;
        EXPECT_EQ(decoded.failure, expected) << decoded.message;
        EXPECT_EQ(decoded.message.rfind("Textures/cut.png: ", 0), 0u) << decoded.message;
        EXPECT_TRUE(decoded.value.Empty());
    }
    struct Damage {
        const char* what;
        // IHDR's CRC occupies bytes 29 to 32. The next chunk's length and type fill 33 to 40, so
        // 41 is the first data byte, provided the encoder puts IDAT directly after IHDR.
        size_t offset;
    };
    // IHDR's CRC, the zlib header of the first IDAT, and the middle of the compressed data (CRC no longer
    // matches).
    for (const Damage d :
         {Damage{"IHDR CRC", 30}, Damage{"zlib header", 41}, Damage{"IDAT data", bytes.size() / 2}}) {
        SCOPED_TRACE(d.what);
        std::vector<uint8_t> damaged = bytes;
        // XOR with a non-zero value always changes the byte, whatever it held.
        damaged[d.offset] ^= 0x5a;
        const auto decoded = PngCodec::Decode(damaged, "Textures/bad.png");
        EXPECT_EQ(decoded.failure, ImageFailure::Corrupt) << decoded.message;
        EXPECT_EQ(decoded.message.rfind("Textures/bad.png: corrupt PNG: ", 0), 0u) << decoded.message;
    }
    EXPECT_EQ(PngCodec::Decode(std::vector<uint8_t>(100, 'x'), "junk").failure, ImageFailure::UnknownFormat);
    // A header with an impossible bit depth.
    std::vector<uint8_t> odd = Header(4, 4, 7, 6);
    // The chunk's CRC is valid and no IDAT follows, so expecting Corrupt and not Truncated means
    // the depth must be judged before the missing data.
    EXPECT_EQ(PngCodec::Decode(odd, "odd").failure, ImageFailure::Corrupt);
}

TEST_F(PngCodecTest, RefusesToEncodeUnusablePictures) {
    // A 4 x 4 picture needs 64 bytes; with 10 the encoder would read past the end if it trusted
    // the dimensions.
    Bitmap mismatched(4, 4);
    mismatched.rgba.resize(10);
    for (const Bitmap& b : {Bitmap{}, Bitmap(0, 5), mismatched}) {
        const auto encoded = PngCodec::Encode(b);
        EXPECT_EQ(encoded.failure, ImageFailure::InvalidImage);
        EXPECT_TRUE(encoded.value.empty());
    }
}

}  // namespace
