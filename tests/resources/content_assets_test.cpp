// Content folders standing in for the bundles: the resource manager finds every content file as an asset,
// in one bundle per top-level folder, and reads the files as they are when a bundle loads.
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/bundles/asset_bundles.h"
#include "resources/content_assets.h"
#include "resources/release_support.h"
#include "resources/res_manager.h"

using Framework::ContentAssets;
using Framework::ContentFolders;
using Framework::ResManager;

namespace {

class ContentAssetsTest : public ResTest::ResManagerTest {
  protected:
    // Writes two files in one folder, a Lua file in another and one file at the top, which
    // together cover the bundle naming. The work is done here and not in a constructor because a
    // fatal assertion can't be used in a constructor.
    void SetUp() override {
        TestSupport::WriteFile(dir / "content/Lua/Common/Main.lua", "return 1");
        TestSupport::WriteFile(dir / "content/AssetsPackage/theme/readme.txt", "hello reels");
        TestSupport::WriteFile(dir / "content/AssetsPackage/theme/config.json", R"({"lines": 25})");
        TestSupport::WriteFile(dir / "content/notes.txt", "top");
        std::string error;
        auto opened = ContentFolders::Open({(dir / "content").string()}, error);
        ASSERT_TRUE(opened) << error;
        folders = std::make_shared<const ContentFolders>(std::move(*opened));
    }

    std::string TextOf(const std::string& packagePath) const {
        const auto asset = ResManager::LoadAsset(packagePath);
        return asset ? std::string(asset->Bytes().begin(), asset->Bytes().end()) : "<none>";
    }

    std::shared_ptr<const ContentFolders> folders;
};

TEST_F(ContentAssetsTest, EveryFileIsAnAssetInTheBundleOfItsTopFolder) {
    std::string error;
    const auto manifest = ContentAssets::BuildManifest(*folders, error);
    ASSERT_TRUE(manifest) << error;
    std::vector<std::string> assets;
    for (const auto& asset : manifest->Assets()) {
        // Joins path and bundle in one string so that a single comparison checks the names, the
        // grouping and the order of the assets.
        assets.push_back(asset.path + " in " + manifest->BundleOf(asset).name);
    }
    // The assets are expected in path order. A Lua file gains the ending .bytes, and a file
    // outside any top-level folder goes into content.u.
    EXPECT_EQ(assets, (std::vector<std::string>{"Assets/AssetsPackage/theme/config.json in AssetsPackage.u",
                                                "Assets/AssetsPackage/theme/readme.txt in AssetsPackage.u",
                                                "Assets/Lua/Common/Main.lua.bytes in Lua.u",
                                                "Assets/notes.txt in content.u"}));
}

TEST_F(ContentAssetsTest, TheResourceManagerLoadsTheFilesAsTheyAreAtEachStart) {
    ASSERT_TRUE(ContentAssets::Install(folders));
    EXPECT_TRUE(ResManager::Initialized());
    EXPECT_EQ(TextOf("theme/readme.txt"), "hello reels");
    EXPECT_TRUE(ResManager::ContainsAsset("theme/config.json"));
    // The eight characters of "return 1". A failed load becomes an empty vector, so it shows up as
    // size 0.
    EXPECT_EQ(
        ResManager::LoadLuaAsset("Assets/Lua/Common/Main.lua.bytes").value_or(std::vector<uint8_t>{}).size(),
        8u);
    // Marks a bundle as resident so that the check at the end can show that the second install
    // clears this state.
    ASSERT_TRUE(ResManager::SetBundleResident("AssetsPackage.u", true));

    // A reboot installs the folders again: what changed meanwhile is what the game gets.
    TestSupport::WriteFile(dir / "content/AssetsPackage/theme/readme.txt", "changed");
    // This file did not exist when the folders were opened in SetUp. The same folders object still
    // finds it, so the files are listed again at each install.
    TestSupport::WriteFile(dir / "content/AssetsPackage/theme/new.txt", "added");
    ASSERT_TRUE(ContentAssets::Install(folders));
    EXPECT_EQ(TextOf("theme/readme.txt"), "changed");
    EXPECT_EQ(TextOf("theme/new.txt"), "added");
    EXPECT_TRUE(ResManager::ResidentBundles().empty());
}

TEST_F(ContentAssetsTest, ABrokenFileFailsItsOwnLoadWithTheReasonAndNothingElse) {
    TestSupport::WriteFile(dir / "content/AssetsPackage/theme/broken.prefab", "not json");
    // Installing succeeds with the broken file present, since its content is first examined when
    // it is loaded.
    ASSERT_TRUE(ContentAssets::Install(folders));
    const auto broken = ResManager::LoadAssetAsync("theme/broken.prefab");
    ASSERT_TRUE(broken);
    // The runner takes a routine, so a small coroutine waits for the request. The request is a
    // parameter, not a capture, so the coroutine's own frame holds it while it waits.
    ASSERT_TRUE(RunToEnd([](auto r) -> Platform::Routine { co_await r; }(broken)));
    // The routine ends normally even though the load failed; success and the reason are read from
    // the request.
    EXPECT_FALSE(broken->Succeeded());
    EXPECT_THAT(broken->Error(), testing::HasSubstr("broken.prefab"));
    // Another asset of the same bundle still loads, so the failure is limited to the broken file.
    EXPECT_EQ(TextOf("theme/readme.txt"), "hello reels");
}

}  // namespace
