/*
 * Compares a drawn bitmap with a stored picture, channel by channel, and reports the outcome as a
 * test assertion. In update mode the drawing overwrites the stored picture and nothing is
 * compared. Otherwise a missing picture, a different size or too many differing pixels fails, and
 * the drawing is written to a separate failure folder, with a difference picture when the sizes
 * match.
 */
#include "support/golden_image.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "platform/render/image_codec.h"
#include "platform/render/png_codec.h"
#include "support/test_paths.h"

namespace TestSupport {
namespace {

using Platform::Render::Bitmap;

bool UpdateRequested() {
    const char* value = std::getenv("REELSHELL_UPDATE_GOLDENS");
    // Only the exact value "1" counts, so setting the variable to "0" or leaving it empty keeps
    // comparing.
    return value != nullptr && std::string_view(value) == "1";
}

bool WritePng(const Bitmap& bitmap, const std::filesystem::path& path) {
    const auto encoded = Platform::Render::PngCodec::Encode(bitmap, 9);
    if (!encoded) {
        return false;
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(encoded.value.data()),
              static_cast<std::streamsize>(encoded.value.size()));
    return static_cast<bool>(out);
}

// Differing pixels red (brighter for larger differences), the rest a faint grey copy of the golden.
Bitmap Diff(const Bitmap& actual, const Bitmap& golden, int tolerance) {
    // Both bitmaps must have the same size, as one offset indexes both; the caller has checked
    // this.
    Bitmap diff(golden.width, golden.height);
    for (size_t i = 0; i < golden.rgba.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 4; ++c) {
            worst = std::max(worst, std::abs(int{actual.rgba[i + c]} - int{golden.rgba[i + c]}));
        }
        if (worst > tolerance) {
            // The base of 128 keeps small differences visible: a difference of 3 gives 131, and
            // from 127 on the red is a full 255.
            diff.rgba[i] = static_cast<uint8_t>(std::min(255, 128 + worst));
            diff.rgba[i + 1] = diff.rgba[i + 2] = 0;
        } else {
            const int grey = (golden.rgba[i] + golden.rgba[i + 1] + golden.rgba[i + 2]) / 3;
            // Maps 0 to 255 onto 192 to 255, so the golden stays too pale to hide the red.
            diff.rgba[i] = diff.rgba[i + 1] = diff.rgba[i + 2] = static_cast<uint8_t>(192 + grey / 4);
        }
        diff.rgba[i + 3] = 255;
    }
    return diff;
}

std::filesystem::path FailureDir() {
    return TestBuildDir() / "golden-failures";
}

}  // namespace

::testing::AssertionResult MatchesGolden(const Bitmap& actual, const std::string& golden,
                                         GoldenTolerance tolerance) {
    const std::filesystem::path goldenPath = TestSourceDir() / golden;
    if (UpdateRequested()) {
        if (!WritePng(actual, goldenPath)) {
            return ::testing::AssertionFailure() << "could not write the golden " << goldenPath;
        }
        return ::testing::AssertionSuccess() << "golden written: " << goldenPath;
    }
    // Keeps the golden's subfolder: "a/b.png" leads to "a/b.actual.png" and "a/b.diff.png" under
    // the failure folder.
    const std::filesystem::path stem = FailureDir() / std::filesystem::path(golden).replace_extension();
    const std::filesystem::path actualPath = stem.string() + ".actual.png";
    const std::filesystem::path diffPath = stem.string() + ".diff.png";
    const auto expected = Platform::Render::ImageCodec::DecodeFile(goldenPath);
    if (!expected) {
        WritePng(actual, actualPath);
        return ::testing::AssertionFailure()
               << "no usable golden: " << expected.message << "; the actual picture is " << actualPath
               << " (REELSHELL_UPDATE_GOLDENS=1 writes goldens)";
    }
    const Bitmap& want = expected.value;
    // Must come before the loop, which reads the drawing at offsets bounded by the golden's size.
    if (want.width != actual.width || want.height != actual.height) {
        WritePng(actual, actualPath);
        return ::testing::AssertionFailure()
               << golden << " is " << want.width << "x" << want.height << " but the drawing is "
               << actual.width << "x" << actual.height << "; the actual picture is " << actualPath;
    }
    int bad = 0;
    int worst = 0;
    int firstX = -1;
    int firstY = -1;
    for (size_t i = 0; i < want.rgba.size(); i += 4) {
        int pixelWorst = 0;
        for (size_t c = 0; c < 4; ++c) {
            pixelWorst = std::max(pixelWorst, std::abs(int{actual.rgba[i + c]} - int{want.rgba[i + c]}));
        }
        worst = std::max(worst, pixelWorst);
        if (pixelWorst > tolerance.channel) {
            if (bad++ == 0) {
                // Pixels lie row by row, four bytes each: at width 100, offset 1000 is pixel 250,
                // so column 50, row 2.
                firstX = static_cast<int>(i / 4) % want.width;
                firstY = static_cast<int>(i / 4) / want.width;
            }
        }
    }
    // Two limits work together: a pixel counts as bad only beyond the channel limit, and exactly
    // the permitted number of bad pixels still passes.
    if (bad <= tolerance.pixels) {
        return ::testing::AssertionSuccess();
    }
    WritePng(actual, actualPath);
    // Uses the same channel limit, so the red pixels are exactly those counted as bad.
    WritePng(Diff(actual, want, tolerance.channel), diffPath);
    return ::testing::AssertionFailure()
           << golden << ": " << bad << " pixels differ by more than " << tolerance.channel
           << " (largest difference " << worst << ", first at column " << firstX << ", row " << firstY
           << "); actual " << actualPath << ", diff " << diffPath;
}

}  // namespace TestSupport
