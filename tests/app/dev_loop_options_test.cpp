/*
 * Checks how command-line arguments become the developer's options by calling ParseAppOptions
 * directly, without starting a game; one test reads accepted combinations, the other pins the
 * wording of the refusals.
 */
#include <gtest/gtest.h>

#include "app/app_options.h"

namespace {

using App::ParseAppOptions;
using App::WatchMode;

TEST(DevLoopOptionsTest, ReadsTheDevelopersOptionsBesideTheOthers) {
    std::string error;
    const auto options = ParseAppOptions({"--content", "base", "--frames", "10", "--content", "patch",
                                          "--watch=modules", "--console", "--console-socket", "/tmp/g.sock"},
                                         error);
    ASSERT_TRUE(options) << error;
    // --content may be repeated, even with other options between; the folders keep the order in
    // which they were given.
    EXPECT_EQ(options->devLoop.contentDirs, (std::vector<std::string>{"base", "patch"}));
    EXPECT_EQ(options->devLoop.watch, WatchMode::Modules);
    EXPECT_TRUE(options->devLoop.console);
    EXPECT_EQ(options->devLoop.consoleSocket, "/tmp/g.sock");
    EXPECT_EQ(options->frames, 10);

    const auto plain = ParseAppOptions({"--content", "c", "--watch"}, error);
    ASSERT_TRUE(plain);
    // The bare option selects Reboot; Modules has to be named with --watch=modules.
    EXPECT_EQ(plain->devLoop.watch, WatchMode::Reboot);
    EXPECT_FALSE(ParseAppOptions({}, error)->devLoop.Enabled()) << "off unless asked for";
}

TEST(DevLoopOptionsTest, RefusesWhatCannotWork) {
    // An empty value counts as a missing one. The messages are compared whole, so a change of
    // wording has to be made here too.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--content"}, "--content needs a value"},
        {{"--content", ""}, "--content needs a value"},
        {{"--console-socket"}, "--console-socket needs a value"},
        {{"--watch"}, "--watch needs --content: only content folders are watched"},
        {{"--watch=all", "--content", "c"}, "--watch takes no value but \"modules\" (--watch=modules)"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseAppOptions(c.args, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
