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

TEST(AppOptionsTest, DefaultsRunUntilStoppedAtSixtyFrames) {
    std::string error;
    const auto options = ParseAppOptions({}, error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->frames, -1);
    EXPECT_EQ(options->fps, 60);
    EXPECT_EQ(options->autoRetry, 0);
    EXPECT_EQ(options->packageDir, "package");
    EXPECT_FALSE(options->dataDir.empty());
}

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
        std::string error;
        EXPECT_FALSE(ParseAppOptions(c.args, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
