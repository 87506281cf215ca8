// The real program refuses a screen it cannot have and an input script it cannot replay, saying why,
// before it boots anything.
#include <chrono>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using testing::HasSubstr;

struct RunResult {
    int exitCode;
    std::string output;
};

// Puts the fixed arguments before the test's own. The data directory lies in the test's temporary
// one, and "--frames 1" lets a run that is wrongly accepted end by itself.
RunResult Reelshell(const TestSupport::TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {REELSHELL_BINARY, "--package", REELSHELL_SAMPLE_PACKAGE, "--data",
                               (dir / "data").string(), "--frames", "1"});
    TestSupport::ChildProcess child({.args = args, .outputFile = dir / "out.txt"});
    const std::optional<int> status = child.Wait(std::chrono::seconds(60));
    // A child that gives no status within 60 seconds counts as -1, which no test here expects.
    return {status.value_or(-1), child.Output()};
}

TEST(AppScreenOptionsTest, ABadInputScriptStopsTheProgramWithItsLine) {
    TestSupport::TempDir dir;
    const std::string script = (dir / "taps.txt").string();
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the child starts. Its first line is valid; the error must name the second.
    std::ofstream(script) << "10 tap 100 200\n11 swipe 1 2\n";
    const RunResult run = Reelshell(dir, {"--input", script});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.output,
                HasSubstr("the input script is refused: " + script + ": line 2: unknown command 'swipe'"));
}

TEST(AppScreenOptionsTest, AScreenLargerThanAnyPanelIsRefused) {
    TestSupport::TempDir dir;
    // 40000 is above the limit of 16384 for either side.
    const RunResult run = Reelshell(dir, {"--screen", "40000x40000"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.output, HasSubstr("--screen takes WIDTHxHEIGHT"));
}

}  // namespace
