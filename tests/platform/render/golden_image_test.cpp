#include "support/golden_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/image_codec.h"
#include "support/test_paths.h"

namespace {

using Platform::Render::Bitmap;

// The comparison itself: within the tolerance it matches; beyond it, it fails and leaves the actual
// picture and a diff in the build tree, named in the message.
TEST(GoldenImageTest, FailsWithTheActualPictureAndADiffBesideTheBuild) {
    if (std::getenv("REELSHELL_UPDATE_GOLDENS") != nullptr) {
        GTEST_SKIP() << "would write a wrong golden";
    }
    const std::string golden = "platform/render/golden/grey_shader.png";
    const auto decoded = Platform::Render::ImageCodec::DecodeFile(TestSupport::TestSourceDir() / golden);
    ASSERT_TRUE(decoded) << decoded.message;
    Bitmap close = decoded.value;
    close.rgba[0] = static_cast<uint8_t>(close.rgba[0] ^ 1);
    EXPECT_TRUE(TestSupport::MatchesGolden(close, golden));

    Bitmap wrong = decoded.value;
    for (size_t i = 0; i < 40; i += 4) {
        wrong.rgba[i] = static_cast<uint8_t>(wrong.rgba[i] + 100);
    }
    const std::filesystem::path actual =
        TestSupport::TestBuildDir() / "golden-failures/platform/render/golden/grey_shader.actual.png";
    const std::filesystem::path diff =
        TestSupport::TestBuildDir() / "golden-failures/platform/render/golden/grey_shader.diff.png";
    std::filesystem::remove(actual);
    std::filesystem::remove(diff);
    const ::testing::AssertionResult result = TestSupport::MatchesGolden(wrong, golden);
    ASSERT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("10 pixels differ"), std::string::npos) << message;
    EXPECT_NE(message.find(actual.string()), std::string::npos) << message;
    EXPECT_NE(message.find(diff.string()), std::string::npos) << message;
    const auto written = Platform::Render::ImageCodec::DecodeFile(actual);
    ASSERT_TRUE(written);
    EXPECT_EQ(written.value.rgba, wrong.rgba);
    const auto diffPicture = Platform::Render::ImageCodec::DecodeFile(diff);
    ASSERT_TRUE(diffPicture);
    EXPECT_GT(diffPicture.value.rgba[0], 200);  // a differing pixel is red
    EXPECT_EQ(diffPicture.value.rgba[1], 0);
    // Allowing those ten pixels lets it pass; a golden that does not exist fails, naming what was drawn.
    EXPECT_TRUE(TestSupport::MatchesGolden(wrong, golden, {.channel = 2, .pixels = 10}));
    const ::testing::AssertionResult missing =
        TestSupport::MatchesGolden(wrong, "platform/render/golden/none.png");
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("none.actual.png"), std::string::npos) << missing.message();
}

}  // namespace
