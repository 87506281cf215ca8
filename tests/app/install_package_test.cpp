// The Debian package of this build tree, unpacked into a scratch root as dpkg would install it: the programs
// run from there, and so does the sample game with the data the package carries.
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/temp_dir.h"

using testing::HasSubstr;

namespace {

namespace fs = std::filesystem;
constexpr std::chrono::seconds LIMIT{120};

class InstallPackageTest : public testing::Test {
  protected:
    // Runs the program and returns its output; the exit status goes to `status`.
    std::string Run(const std::vector<std::string>& args, int& status) {
        const fs::path output = dir / "output.txt";
        status = TestSupport::ChildProcess::Run({.args = args, .outputFile = output}, LIMIT);
        return TestSupport::ReadFile(output);
    }

    TestSupport::TempDir dir;
};

TEST_F(InstallPackageTest, TheProgramsAndTheSampleRunFromTheUnpackedPackage) {
    int status = -1;
    // The programs the tree built already: packing builds nothing.
    const std::string packed = Run(
        {REELSHELL_CPACK, "--config", REELSHELL_BUILD_DIR "/CPackConfig.cmake", "-B", (dir / "pkg").string()},
        status);
    ASSERT_EQ(status, 0) << packed;
    fs::path deb;
    for (const auto& entry : fs::directory_iterator(dir / "pkg")) {
        if (entry.path().extension() == ".deb") {
            deb = entry.path();
        }
    }
    ASSERT_FALSE(deb.empty()) << packed;

    const std::string depends = Run({"/usr/bin/dpkg-deb", "--field", deb.string(), "Depends"}, status);
    ASSERT_EQ(status, 0);
    for (const char* package : {"libc6", "libcurl4", "libsqlite3-0", "libssl3", "liblua5.4-0", "libedit2"}) {
        EXPECT_THAT(depends, HasSubstr(package));
    }

    const fs::path root = dir / "root";
    ASSERT_EQ(
        TestSupport::ChildProcess::Run({.args = {"/usr/bin/dpkg", "-x", deb.string(), root.string()}}, LIMIT),
        0);
    const std::string bin = (root / "usr/bin").string();
    EXPECT_THAT(Run({bin + "/reelshell", "--help"}, status), HasSubstr("usage: reelshell"));
    EXPECT_EQ(status, 0);
    EXPECT_THAT(Run({bin + "/reelpack", "--help"}, status), HasSubstr("usage: reelpack"));
    EXPECT_EQ(status, 0);
    Run({bin + "/reelshell-devserver", "--help"}, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::is_regular_file(root / "usr/share/doc/reelshell/README.md"));

    const fs::path sample = root / "usr/share/reelshell/sample";
    const std::string run = Run(
        {bin + "/reelshell", "--package", (sample / "package").string(), "--content",
         (sample / "content").string(), "--data", (dir / "data").string(), "--frames", "200", "--fps", "240"},
        status);
    EXPECT_EQ(status, 0) << run;
    EXPECT_THAT(run, HasSubstr("sample GameMain: started"));
    EXPECT_THAT(run, HasSubstr("sample GameMain: reboot requested"));
    EXPECT_THAT(run, HasSubstr("reelshell: quit after 200 frames"));
}

}  // namespace
