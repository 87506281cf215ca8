/*
 * Checks the command line parser from both sides: accepted options arrive in their fields, options
 * left out keep their defaults, and refused lines give no result but an exact message.
 * ParseAppOptions takes the arguments without the program's name and reports a refusal through the
 * error string. The tests share no state. Messages are compared whole, so a reworded one must be
 * changed in the tables here as well.
 */
#include <gtest/gtest.h>

#include "app/app_options.h"

namespace {

using App::ParseAppOptions;

TEST(AppOptionsTest, ReadsEveryOption) {
    std::string error;
    const auto options = ParseAppOptions({"--package", "sample/package", "--data", "/tmp/d", "--frames",
                                          "180", "--fps", "30", "--auto-retry", "2"},
                                         error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->packageDir, "sample/package");
    EXPECT_EQ(options->dataDir, "/tmp/d");
    EXPECT_EQ(options->frames, 180);
    EXPECT_EQ(options->fps, 30);
    EXPECT_EQ(options->autoRetry, 2);
}

TEST(AppOptionsTest, ReadsTheScreenItsSafeAreaAndAnInputScript) {
    std::string error;
    // The safe area comes before the screen on purpose. It reaches down to 80.5 + 1100 = 1180.5,
    // which fits the 1280 of the given screen but not the default height of 720, so it can only be
    // judged once all options are read. Its width of 720 fills the screen exactly, which is
    // allowed.
    const auto options = ParseAppOptions(
        {"--safe-area", "0,80.5,720,1100", "--screen", "720x1280", "--input", "taps.txt"}, error);
    ASSERT_TRUE(options) << error;
    ASSERT_TRUE(options->screen);
    EXPECT_EQ(options->screen->width, 720);
    EXPECT_EQ(options->screen->height, 1280);
    ASSERT_TRUE(options->safeArea);
    EXPECT_FLOAT_EQ(options->safeArea->y, 80.5f);
    EXPECT_FLOAT_EQ(options->safeArea->height, 1100);
    EXPECT_EQ(options->inputScript, "taps.txt");
    const auto defaults = ParseAppOptions({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_FALSE(defaults->screen);
    EXPECT_FALSE(defaults->safeArea);
    EXPECT_TRUE(defaults->inputScript.empty());
}

// Three kinds of refusal: a malformed or out-of-range screen, an area that is not four numbers
// ("nan" does not count as one), and a well-formed area that does not fit. 721 on a screen 720
// wide is one too many.
TEST(AppOptionsTest, RefusesAScreenOrSafeAreaThatCannotBe) {
    const char* screenError = "--screen takes WIDTHxHEIGHT, each a whole number from 1 to 16384";
    const char* areaError = "--safe-area takes X,Y,WIDTH,HEIGHT, four numbers";
    const char* outside = "--safe-area must lie inside the screen and have a size";
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--screen", "720"}, screenError},
        {{"--screen", "0x1280"}, screenError},
        {{"--screen", "720x"}, screenError},
        {{"--screen", "720x1280x3"}, screenError},
        {{"--screen", "40000x40000"}, screenError},
        {{"--screen", "-720x1280"}, screenError},
        {{"--safe-area", "0,0,10"}, areaError},
        {{"--safe-area", "0,0,10,10,10"}, areaError},
        {{"--safe-area", "0,0,nan,10"}, areaError},
        {{"--safe-area", "0,,10,10"}, areaError},
        {{"--safe-area", "0,0,1281,720"}, outside},  // the default screen is 1280 x 720
        {{"--screen", "720x1280", "--safe-area", "0,0,721,1280"}, outside},
        {{"--safe-area", "-1,0,10,10"}, outside},
        {{"--safe-area", "0,0,0,10"}, outside},
        {{"--input"}, "--input needs a value"},
        {{"--input", ""}, "--input needs a value"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseAppOptions(c.args, error)) << c.args.back();
        // The last argument is printed to tell which row failed.
        EXPECT_EQ(error, c.error) << c.args.back();
    }
}

TEST(AppOptionsTest, DefaultsRunUntilStoppedAtTheGamesFrameRate) {
    std::string error;
    const auto options = ParseAppOptions({}, error);
    ASSERT_TRUE(options);
    // -1 stands for no limit and cannot be typed: the next test has "--frames -1" refused.
    EXPECT_EQ(options->frames, -1);
    EXPECT_FALSE(options->fps);
    EXPECT_EQ(options->autoRetry, 0);
    EXPECT_EQ(options->packageDir, "package");
    EXPECT_FALSE(options->dataDir.empty());
}

// Covers the edges of each range and text that only begins as a number, such as "12x". The twenty
// nines exceed even an unsigned 64-bit integer, so overflow has to be noticed rather than wrapped.
TEST(AppOptionsTest, RefusesBadCommandLines) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-1"}, "--frames takes a whole number of at least 0"},
        {{"--frames", "12x"}, "--frames takes a whole number of at least 0"},
        {{"--frames", "99999999999999999999"}, "--frames takes a whole number of at least 0"},
        {{"--fps", "0"}, "--fps takes a whole number from 1 to 1000"},
        {{"--fps", "5000"}, "--fps takes a whole number from 1 to 1000"},
        {{"--package", ""}, "--package needs a value"},
        {{"--auto-retry", "-1"}, "--auto-retry takes a whole number from 0 to 1000"},
        {{"--verbose"}, "unknown option '--verbose'"},
    };
    for (const auto& c : cases) {
        // A new string for each row, so that a message left by the row before cannot satisfy the
        // comparison.
        std::string error;
        EXPECT_FALSE(ParseAppOptions(c.args, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
