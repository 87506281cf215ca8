/*
 * Checks JPG decoding and encoding against ImageMagick as an independent reader and writer, then
 * checks how damaged files are refused. Test pictures go to ImageMagick as raw RGBA files, and the
 * JPGs it makes are decoded both by JpegCodec and by ImageMagick, so the two results can be
 * compared pixel by pixel. For encoding the path is reversed: our files are written to disk and
 * read back by the tool. The refusal tests start from a good file and patch or cut its bytes, so
 * they depend on the JPG marker layout. The last test goes through ImageCodec, which picks the
 * decoder from the content.
 */
#include "platform/render/jpeg_codec.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <random>
#include <string>
#include <vector>

#include "platform/render/image_codec.h"
#include "platform/render/render_fixtures.h"
#include "support/temp_dir.h"

namespace {

using namespace Platform::Render;
using namespace RenderFixtures;

// Holds the temporary directory and the two conversions through ImageMagick. Both use fixed names
// such as im.jpg and im.raw, so each call overwrites the files of the one before it.
class JpegCodecTest : public ::testing::Test {
  protected:
    // A JPG that ImageMagick makes from `source` with `options`.
    std::vector<uint8_t> MakeWithImageMagick(const Bitmap& source, const std::vector<std::string>& options) {
        WriteRaw(dir / "in.raw", source);
        // Raw pixels carry no header, so size and depth have to be given ahead of the input file.
        // The "rgba:" prefix names the format, as the extension would not.
        std::vector<std::string> args = {
            CONVERT,  "-size", std::to_string(source.width) + "x" + std::to_string(source.height),
            "-depth", "8",     "rgba:" + (dir / "in.raw").string(),
            "-alpha", "off"};
        // The options go after the input so that they act on the loaded picture, and before the
        // output so that they shape the file written.
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("jpg:" + (dir / "im.jpg").string());
        EXPECT_EQ(RunTool(args, dir / "im.log"), 0) << TestSupport::ReadFile(dir / "im.log");
        return ReadBytes(dir / "im.jpg");
    }
    // The conversion to sRGB brings grey and CMYK files to the same four bytes per pixel that our
    // decoder gives. The caller supplies the size because the raw output does not record it.
    Bitmap DecodeWithImageMagick(const std::filesystem::path& file, int width, int height) {
        EXPECT_EQ(RunTool({CONVERT, file.string(), "-colorspace", "sRGB", "-depth", "8",
                           "rgba:" + (dir / "im.raw").string()},
                          dir / "im.log"),
                  0)
            << TestSupport::ReadFile(dir / "im.log");
        return ReadRaw(dir / "im.raw", width, height);
    }

    TestSupport::TempDir dir;
};

// Baseline, progressive, greyscale and unsubsampled files from ImageMagick decode as ImageMagick decodes
// them.
TEST_F(JpegCodecTest, DecodesImageMagickFilesAsImageMagickDoes) {
    // Neither side is a multiple of 8 (61 = 7 x 8 + 5, 39 = 4 x 8 + 7), so the last blocks are
    // only partly used and the decoder has to crop them.
    const Bitmap source = Pattern(61, 39, true, 5);
    struct Case {
        const char* name;
        std::vector<std::string> options;
        // Largest difference allowed in any one channel. CMYK gets 8 instead of 2, as its result
        // also depends on how each side converts to RGB.
        int tolerance;
    };
    for (const Case& c :
         {Case{"baseline", {"-quality", "85"}, 2}, Case{"progressive", {"-interlace", "JPEG"}, 2},
          Case{"grey", {"-colorspace", "Gray"}, 2}, Case{"4:4:4", {"-sampling-factor", "1x1"}, 2},
          Case{"cmyk", {"-colorspace", "CMYK"}, 8}}) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = MakeWithImageMagick(source, c.options);
        const auto decoded = JpegCodec::Decode(file, c.name);
        ASSERT_TRUE(decoded) << decoded.message;
        ASSERT_EQ(decoded.value.width, 61);
        ASSERT_EQ(decoded.value.height, 39);
        // im.jpg is still the file that MakeWithImageMagick just wrote, so both decoders read the
        // same bytes.
        EXPECT_LE(MaxDifference(decoded.value, DecodeWithImageMagick(dir / "im.jpg", 61, 39)), c.tolerance);
    }
}

// Our files are JPGs that ImageMagick reads at their size, close to the picture at high quality and
// further off at low quality; alpha is dropped (opaque).
TEST_F(JpegCodecTest, EncodedFilesAreReadByImageMagickCloseToTheSource) {
    const Bitmap source = Pattern(80, 50, false, 2);
    // The decoded JPGs come back with alpha 255. Comparing them with the source's own alpha would
    // count the dropped transparency as a colour error.
    Bitmap opaqueSource = source;
    for (size_t i = 3; i < opaqueSource.rgba.size(); i += 4) {
        opaqueSource.rgba[i] = 255;
    }
    const auto high = JpegCodec::Encode(source, 95);
    const auto low = JpegCodec::Encode(source, 10);
    ASSERT_TRUE(high && low);
    EXPECT_GT(high.value.size(), low.value.size());
    WriteBytes(dir / "high.jpg", high.value);
    WriteBytes(dir / "low.jpg", low.value);
    ASSERT_EQ(RunTool({IDENTIFY, "-format", "%m %w %h\n", (dir / "high.jpg").string()}, dir / "id.log"), 0);
    EXPECT_EQ(TestSupport::ReadFile(dir / "id.log"), "JPEG 80 50\n");
    const double highError = MeanDifference(DecodeWithImageMagick(dir / "high.jpg", 80, 50), opaqueSource);
    const double lowError = MeanDifference(DecodeWithImageMagick(dir / "low.jpg", 80, 50), opaqueSource);
    // The first limit is absolute; the second only asks that quality 10 be worse than quality 95,
    // which shows that the quality setting has an effect.
    EXPECT_LT(highError, 2.5);
    EXPECT_GT(lowError, highError);
    // And our decoder reads our files as ImageMagick does.
    const auto back = JpegCodec::Decode(high.value, "ours");
    ASSERT_TRUE(back);
    EXPECT_LE(MaxDifference(back.value, DecodeWithImageMagick(dir / "high.jpg", 80, 50)), 2);
}

// The frame header's size is checked before libjpeg allocates anything for the picture.
TEST_F(JpegCodecTest, RefusesHugeDimensionsBeforeAllocating) {
    std::vector<uint8_t> file = MakeWithImageMagick(Pattern(16, 16, true), {"-quality", "50"});
    size_t sof = 0;
    // Looks for the frame header, marker FF C0 for baseline or FF C2 for progressive. After the
    // two marker bytes come a two-byte length and one byte of precision, which puts the height at
    // +5.
    for (size_t i = 0; i + 1 < file.size(); ++i) {
        if (file[i] == 0xff && (file[i + 1] == 0xc0 || file[i + 1] == 0xc2)) {
            sof = i;
            break;
        }
    }
    ASSERT_NE(sof, 0u);
    // 40000 x 40000: height at +5, width at +7, big-endian.
    file[sof + 5] = file[sof + 7] = 40000 >> 8;
    // 40000 is 0x9C40, so the bytes are 0x9C and 0x40. At four bytes a pixel the picture would
    // need 6.4 GB, while the file itself still holds only 16 x 16 pixels.
    file[sof + 6] = file[sof + 8] = 40000 & 0xff;
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto decoded = JpegCodec::Decode(file, "Textures/huge.jpg");
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(decoded.failure, ImageFailure::TooLarge);
    EXPECT_NE(decoded.message.find("Textures/huge.jpg: JPG of 40000x40000"), std::string::npos)
        << decoded.message;
    // ru_maxrss is the peak in kilobytes on Linux, so the limit is 64 MB. Being a peak, it would
    // show a large buffer even if that had already been freed.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);
}

// libjpeg fills a cut-off picture with grey and carries on; here a cut or damaged file is refused.
TEST_F(JpegCodecTest, RefusesTruncatedAndDamagedFiles) {
    const std::vector<uint8_t> file = MakeWithImageMagick(Pattern(64, 64, true, 4), {"-quality", "90"});
    ASSERT_TRUE(JpegCodec::Decode(file, "whole"));
    // Two bytes leave only the start marker, too little to recognise a JPG, hence UnknownFormat.
    // The last cut removes just the two-byte end marker, and even that counts as Truncated.
    for (const size_t cut : {size_t{2}, size_t{20}, size_t{200}, file.size() / 2, file.size() - 2}) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const auto decoded = JpegCodec::Decode(std::span(file).first(cut), "Textures/cut.jpg");
        EXPECT_EQ(decoded.failure, cut < 3 ? ImageFailure::UnknownFormat : ImageFailure::Truncated)
            << decoded.message;
        EXPECT_EQ(decoded.message.rfind("Textures/cut.jpg: ", 0), 0u);
    }
    // A frame header claiming zero width, and a Huffman table replaced by garbage.
    std::vector<uint8_t> zeroWidth = file;
    std::vector<uint8_t> badTable = file;
    for (size_t i = 0; i + 1 < file.size(); ++i) {
        if (file[i] == 0xff && file[i + 1] == 0xc0) {
            // The width is the two bytes at +7 and +8 of the baseline frame header.
            zeroWidth[i + 7] = zeroWidth[i + 8] = 0;
        }
        if (file[i] == 0xff && file[i + 1] == 0xc4) {
            // After marker, length and table id, the 16 bytes from +5 to +20 say how many codes
            // there are of each length. All at 255 they claim 4080 codes, while a table can hold
            // at most 256.
            std::fill(badTable.begin() + static_cast<std::ptrdiff_t>(i) + 5,
                      badTable.begin() + static_cast<std::ptrdiff_t>(i) + 21, uint8_t{0xff});
        }
    }
    for (const auto& damaged : {zeroWidth, badTable}) {
        const auto decoded = JpegCodec::Decode(damaged, "Textures/bad.jpg");
        EXPECT_EQ(decoded.failure, ImageFailure::Corrupt) << decoded.message;
        EXPECT_EQ(decoded.message.rfind("Textures/bad.jpg: corrupt JPG: ", 0), 0u) << decoded.message;
    }
}

// Random damage anywhere never crashes: each result is a picture of the header's size or a refusal.
TEST_F(JpegCodecTest, RandomDamageGivesAPictureOrARefusal) {
    // A progressive file spreads the picture over several scans, so damage can strike many more
    // headers and tables than in a baseline file.
    const std::vector<uint8_t> file = MakeWithImageMagick(Pattern(40, 30, true, 8), {"-interlace", "JPEG"});
    // The fixed seed makes the same damage on each run, so a failing round can be repeated.
    std::mt19937 random(42);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> damaged = file;
        // Overwrites one to four bytes, depending on the round.
        for (int k = 0; k < 1 + round % 4; ++k) {
            damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
        }
        const auto decoded = JpegCodec::Decode(damaged, "fuzz");
        // Damage may leave a file that still decodes, and the header's size may itself have
        // changed. So the check is that the pixel buffer fits the size reported, not that it is 40
        // x 30.
        if (decoded) {
            EXPECT_EQ(decoded.value.rgba.size(),
                      static_cast<size_t>(decoded.value.width) * decoded.value.height * 4);
        } else {
            EXPECT_FALSE(decoded.message.empty());
        }
    }
}

// A ".png" asset that holds a JPG is read as the JPG it is.
TEST_F(JpegCodecTest, ImageCodecGoesBySignatureNotByName) {
    const std::vector<uint8_t> file = MakeWithImageMagick(Pattern(9, 7, true), {});
    WriteBytes(dir / "really_a_jpg.png", file);
    const auto decoded = ImageCodec::DecodeFile(dir / "really_a_jpg.png");
    ASSERT_TRUE(decoded) << decoded.message;
    EXPECT_EQ(decoded.value.width, 9);
    EXPECT_EQ(SniffImageFormat(file), ImageFormat::Jpg);
    // A file that cannot be read and data that is empty are told apart: ReadFailed here, Empty
    // below.
    EXPECT_EQ(ImageCodec::DecodeFile(dir / "missing.png").failure, ImageFailure::ReadFailed);
    EXPECT_EQ(ImageCodec::Decode({}, "nothing").failure, ImageFailure::Empty);
    const auto encoded = ImageCodec::Encode(Pattern(5, 5, true), ImageFormat::Jpg, 80);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(SniffImageFormat(encoded.value), ImageFormat::Jpg);
    // Unknown is an answer that sniffing can give, not a format to write, so encoding refuses it
    // although the picture is the same as the one that worked above.
    EXPECT_EQ(ImageCodec::Encode(Pattern(5, 5, true), ImageFormat::Unknown).failure,
              ImageFailure::InvalidImage);
}

}  // namespace
