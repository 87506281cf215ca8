// The sample package as the build leaves it: reelpack's bundles in sample/package/Bundles, started on a
// fresh device the way the game start does.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "resources/release_support.h"
#include "resources/res_manager.h"
#include "support/test_paths.h"

using Framework::ResManager;
using Platform::LogType;

namespace {

using TestSupport::SampleDir;

class SampleContentTest : public ResTest::ResManagerTest {};

TEST_F(SampleContentTest, BuiltSamplePackageStartsWithItsFourLuaBundlesAndBootSkin) {
    const std::filesystem::path built = SampleDir() / "package" / "Bundles";
    // The package is the output of a separate build target, so a missing one skips the test
    // instead of failing it.
    if (!std::filesystem::exists(built / "versionlist_100.txt")) {
        GTEST_SKIP() << "the sample_content target has not built " << built;
    }
    // The start runs on a copy in the temporary directory and leaves the built sample untouched.
    std::filesystem::copy(built, PackageBundles(), std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(SampleDir() / "package" / "res_version.txt",
                               dir / "package" / "res_version.txt");

    ASSERT_TRUE(RunToEnd(ResManager::Initialize()));
    ASSERT_TRUE(ResManager::Initialized());
    EXPECT_EQ(ResManager::ResidentBundles().size(), 4u);
    EXPECT_EQ(log.Count(LogType::Log, "ResManager: preloaded 4/4 lua bundles"), 1u);
    EXPECT_TRUE(std::filesystem::exists(Downloads() / "versions.json"));

    const auto main = ResManager::LoadLuaAsset("Assets/Lua/Common/Main.lua.bytes");
    // Must be fatal, because the next check dereferences the optional.
    ASSERT_TRUE(main);
    // The packed script has to equal its source byte for byte; only the ".bytes" ending of its
    // path is new.
    EXPECT_EQ(std::string(main->begin(), main->end()),
              TestSupport::ReadFile(SampleDir() / "content" / "Lua" / "Common" / "Main.lua"));
    std::vector<std::string> paths;
    std::vector<uint64_t> offsets;
    ASSERT_TRUE(ResManager::TryGetBundleLocalPaths("boot_skin.u", paths, offsets));
    // Here boot_skin.u brings no dependency along, unlike in the release built in memory, so one
    // path and one offset come back.
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(offsets[0], 64u);
}

}  // namespace
