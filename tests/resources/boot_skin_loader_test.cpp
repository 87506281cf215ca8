/*
 * Runs the boot scene with a skin bundle named in the player preferences and checks which
 * background ends up on screen. The fixture builds a release around the sample's real skin
 * template, writes it as the app package and installs the loader; each test then damages or
 * removes files, sets the preferences and loads the scene. The preferences have to be stored
 * before the scene loads. Results are read from the background's launch object, the active state
 * of its children and the log.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "boot/boot_background.h"
#include "boot/boot_scene_types.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/settings/player_prefs.h"
#include "platform/ui/text.h"
#include "resources/boot_skin_loader.h"
#include "resources/release_support.h"
#include "resources/res_manager.h"
#include "support/loadable_scene.h"
#include "support/test_paths.h"

using Framework::BootBackground;
using Platform::GameObject;
using Platform::LogType;
using Platform::PlayerPrefs;

namespace {

using TestSupport::SampleDir;

constexpr const char* kBackground = "UIRoot/Layers/BootLayer/UILaunch/Background";

// The sample's own boot scene and skin template, in a release built like reelpack builds the sample's.
class BootSkinLoaderTest : public ResTest::ResManagerTest {
  protected:
    // The template is swapped in before the release is built, because file names and manifest
    // hashes are computed from the bundle contents. The loader is installed last, after the base
    // constructor has cleared the skin hooks.
    BootSkinLoaderTest() {
        Framework::RegisterBootSceneTypes();
        TestSupport::RegisterLoadableScene("Boot", SampleDir() / "package" / "Scenes" / "Boot.json");
        auto contents = ResTest::SampleBundles();
        for (auto& content : contents) {
            if (content.name == "boot_skin.u") {
                // Replaces the assets alone: the bundle keeps its dependency on skin_art.u and its
                // 128-byte prefix, which the tests below count on.
                content.assets = {
                    {"Assets/BootSkin/launch.prefab",
                     TestSupport::ReadFile(SampleDir() / "content" / "BootSkin" / "launch.prefab")}};
            }
        }
        release = ResTest::BuildRelease(contents);
        InstallPackage(release);
        Framework::BootSkinLoader::Install();
    }
    BootBackground* LoadBoot() {
        EXPECT_TRUE(engine->LoadSceneNow("Boot"));
        // Gives the scene ten frames to start and finish loading the skin before anything is
        // checked.
        for (int i = 0; i < 10; ++i) {
            Frame();
        }
        return BootBackground::Instance();
    }
    // Usable once the boot scene is loaded, as the background object is looked up and used without
    // a null check.
    GameObject* Child(const char* name) { return GameObject::Find(kBackground)->FindChild(name); }

    ResTest::Release release;
};

TEST_F(BootSkinLoaderTest, SampleSkinShowsOnTheBootScreenFromThePackage) {
    PlayerPrefs::SetString(BootBackground::NameKey, "boot_skin.u");
    BootBackground* background = LoadBoot();
    ASSERT_NE(background, nullptr);
    ASSERT_NE(background->Launch(), nullptr);
    EXPECT_EQ(background->Launch()->Path(), std::string(kBackground) + "/activity/launch");
    EXPECT_TRUE(Child("activity")->ActiveSelf());
    EXPECT_FALSE(Child("normal")->ActiveSelf());
    GameObject* title = background->Launch()->FindChild("Title");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->GetComponent<Platform::UI::Text>(), nullptr);
    // The two bundles are boot_skin.u and skin_art.u, the dependency the manifest names.
    EXPECT_EQ(log.Count(LogType::Log, "BootBackground: boot_skin.u -> 2 bundles"), 1u);
    EXPECT_EQ(log.Count(LogType::Warning), 0u);
    // The skin was shown without the resource manager being started.
    EXPECT_FALSE(Framework::ResManager::Initialized());
}

TEST_F(BootSkinLoaderTest, BrokenDependencyKeepsTheDefaultBackground) {
    // The file keeps its name and its place in the manifest, and boot_skin.u itself stays intact,
    // so the failure comes from the dependency alone.
    TestSupport::WriteFile(PackageBundles() / release.FileOf("skin_art.u"), "broken");
    PlayerPrefs::SetString(BootBackground::NameKey, "boot_skin.u");
    BootBackground* background = LoadBoot();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->Launch(), nullptr);
    EXPECT_TRUE(Child("normal")->ActiveSelf());
    EXPECT_EQ(log.Count(LogType::Warning, "BootBackground: load failed - "), 1u);
}

TEST_F(BootSkinLoaderTest, WithoutAManifestTheStoredFileInTheDownloadDirectoryIsUsed) {
    // Takes away the manifest and the version list together with the bundles, while
    // res_version.txt stays, as it lies one directory higher.
    std::filesystem::remove_all(PackageBundles());
    ResTest::WriteBytes(Downloads() / "skin-copy.u", release.files.at(release.FileOf("boot_skin.u")));
    PlayerPrefs::SetString(BootBackground::NameKey, "boot_skin.u");
    // Without a manifest nothing maps the bundle name to its hashed file name, so the second
    // preference names the file.
    PlayerPrefs::SetString(BootBackground::FileKey, "skin-copy.u");
    BootBackground* background = LoadBoot();
    ASSERT_NE(background, nullptr);
    ASSERT_NE(background->Launch(), nullptr);  // found behind its 128-byte prefix
    // One bundle instead of two: the dependency on skin_art.u is recorded in the manifest, which
    // is gone.
    EXPECT_EQ(log.Count(LogType::Log, "BootBackground: boot_skin.u -> 1 bundles"), 1u);
    EXPECT_EQ(log.Count(LogType::Error), 0u);  // the quiet assembly stays quiet
}

TEST_F(BootSkinLoaderTest, UnknownBundleWithoutStoredFileTouchesNothing) {
    PlayerPrefs::SetString(BootBackground::NameKey, "not_in_manifest.u");
    BootBackground* background = LoadBoot();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->Launch(), nullptr);
    // Neither a success nor a failure line is written, so the unknown name ends the attempt before
    // any load is reported.
    EXPECT_EQ(log.Count(LogType::Log, "BootBackground:"), 0u);
    EXPECT_EQ(log.Count(LogType::Warning), 0u);
}

}  // namespace
