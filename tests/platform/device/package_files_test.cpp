/*
 * Checks reading of files below a package directory and the refusal of paths that lead out of it.
 * The fixture builds a small package with a file just outside it, so an escaping path would find
 * something real to read. Absent files give an empty result, whereas forbidden paths throw, which
 * keeps the two cases apart for callers.
 */
#include "platform/device/package_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "support/temp_dir.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;
using TestSupport::TempDir;
using TestSupport::WriteFile;

class PackageFilesTest : public ::testing::Test {
  protected:
    PackageFilesTest() {
        WriteFile(package() / "res_version.txt", "118\n");
        WriteFile(package() / "Bundles" / "versionlist_118.txt", "main_ab.json|10\n");
        WriteFile(dir_ / "outside.txt", "secret");
    }

    fs::path package() const { return dir_ / "package"; }

    TempDir dir_;
};

TEST_F(PackageFilesTest, ReadsFilesBelowThePackageWhateverTheSeparator) {
    EXPECT_EQ(PackageFiles::ReadText(package(), "res_version.txt"), "118\n");
    EXPECT_EQ(PackageFiles::ReadText(package(), "Bundles/versionlist_118.txt"), "main_ab.json|10\n");
    EXPECT_EQ(PackageFiles::ReadText(package(), "Bundles\\versionlist_118.txt"), "main_ab.json|10\n");
    // Climbing that stays inside the package is harmless.
    EXPECT_EQ(PackageFiles::ReadText(package(), "Bundles/../res_version.txt"), "118\n");
    EXPECT_TRUE(PackageFiles::Exists(package(), "Bundles\\versionlist_118.txt"));
}

TEST_F(PackageFilesTest, MissingFilesAreNothingAndDirectoriesAreNoFiles) {
    EXPECT_EQ(PackageFiles::ReadText(package(), "nope.txt"), std::nullopt);
    // Here a path goes on below a regular file. That counts as a missing file and not as a read
    // error.
    EXPECT_EQ(PackageFiles::ReadText(package(), "res_version.txt/inner"), std::nullopt);
    EXPECT_FALSE(PackageFiles::Exists(package(), "nope.txt"));
    EXPECT_FALSE(PackageFiles::Exists(package(), "Bundles"));
    // Exists merely says no for a directory, but reading one throws, so it is not mistaken for an
    // absent file.
    EXPECT_THROW(PackageFiles::ReadText(package(), "Bundles"), System::IOException);
}

TEST_F(PackageFilesTest, PathsThatLeaveThePackageAreRefused) {
    const std::string outside = (dir_ / "outside.txt").string();
    // Forward and backward slashes count alike. In "a/../../outside.txt" the depth goes 1, 0, -1,
    // so it leaves the package even though "a" does not exist. A backslash before an absolute path
    // does not make it relative. Length 17 keeps the NUL and the "x" behind the 15-character file
    // name, and the empty path names no file.
    const std::vector<std::string> paths = {"../outside.txt",
                                            "a/../../outside.txt",
                                            "..\\outside.txt",
                                            "Bundles\\..\\..\\outside.txt",
                                            outside,
                                            "\\" + outside,
                                            "/etc/passwd",
                                            std::string("res_version.txt\0x", 17),
                                            ""};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_THROW(PackageFiles::ReadText(package(), path), System::ArgumentException);
        EXPECT_THROW(PackageFiles::Exists(package(), path), System::ArgumentException);
    }
}

TEST_F(PackageFilesTest, SymbolicLinksMayNotLeadOutOfThePackage) {
    fs::create_symlink(dir_ / "outside.txt", package() / "escape.txt");
    // The text "up/outside.txt" contains no climbing at all, yet it resolves to the file outside.
    // Checking the path's text is therefore not enough; links have to be resolved too.
    fs::create_directory_symlink(dir_.Path(), package() / "up");
    fs::create_symlink(package() / "res_version.txt", package() / "alias.txt");

    EXPECT_THROW(PackageFiles::ReadText(package(), "escape.txt"), System::ArgumentException);
    EXPECT_THROW(PackageFiles::ReadText(package(), "up/outside.txt"), System::ArgumentException);
    EXPECT_THROW(PackageFiles::Exists(package(), "up\\outside.txt"), System::ArgumentException);
    // A link is fine as long as its target lies inside the package.
    EXPECT_EQ(PackageFiles::ReadText(package(), "alias.txt"), "118\n");
}

TEST_F(PackageFilesTest, APackageReachedThroughALinkStillWorks) {
    // The package directory itself may be a link. Root and file must be compared in resolved form,
    // or every file would seem to lie outside "current".
    fs::create_directory_symlink(package(), dir_ / "current");
    EXPECT_EQ(PackageFiles::ReadText(dir_ / "current", "res_version.txt"), "118\n");
}

}  // namespace
}  // namespace Platform
