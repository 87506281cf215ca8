/*
 * Drives the boot background through a small scene and a fake bundle package, and checks which
 * skin is shown and which bundle calls were made. InstallPackage puts fake hooks into
 * BootBackground, the hooks and the bundles they make write to one shared journal, and the tests
 * compare that journal, the scene objects and the captured log. The hooks are static state, so a
 * test installs them before the background needs them and the fixture clears them afterwards.
 * Loading spans frames, so a test must run some before it looks at the result.
 */
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boot/boot_background.h"
#include "boot/boot_scene_types.h"
#include "boot/define.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object_template.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_info.h"
#include "platform/settings/player_prefs.h"
#include "support/engine_fixture.h"
#include "update/ui_update.h"

using namespace Platform;
using Framework::BootBackground;
using Framework::BootSkinHooks;
using Framework::ISkinBundle;

namespace {

// The default art starts active and the skin's parent inactive, so a test can tell from the two
// flags alone which one is shown.
constexpr const char* kScene = R"({"name": "Boot", "objects": [{"name": "UILaunch", "children": [
    {"name": "Background", "components": [{"type": "Framework.BootBackground", "fields": {
        "normalObj": {"ref": "UILaunch/Background/normal"},
        "activityObj": {"ref": "UILaunch/Background/activity"}}}],
     "children": [{"name": "normal"}, {"name": "activity", "active": false}]}]}]})";

// What the fake bundle package did, in order.
struct Journal {
    std::vector<std::string> calls;
};

// The journal is shared, so entries written by a bundle remain readable after the background has
// dropped it. Without launch JSON the bundle opens normally but has no template to give.
class FakeBundle : public ISkinBundle {
  public:
    FakeBundle(std::string path, std::shared_ptr<Journal> journal, std::optional<std::string> launchJson)
        : path_(std::move(path)), journal_(std::move(journal)), launchJson_(std::move(launchJson)) {}

    std::optional<ObjectTemplate> LoadTemplate(const std::string& name) override {
        journal_->calls.push_back("template " + path_ + " " + name);
        if (!launchJson_ || name != "launch.prefab") {
            return std::nullopt;
        }
        return ObjectTemplate::Parse(*launchJson_, path_ + "/" + name);
    }
    void Unload(bool unloadAllLoadedObjects) override {
        // The suffix records whether objects made from the bundle go with it: "keep" is expected
        // after a skin was shown, "all" after a failed attempt.
        journal_->calls.push_back("unload " + path_ + (unloadAllLoadedObjects ? " all" : " keep"));
    }

  private:
    std::string path_;
    std::shared_ptr<Journal> journal_;
    std::optional<std::string> launchJson_;
};

class BootBackgroundTest : public TestSupport::EngineTest {
  protected:
    BootBackgroundTest() {
        Framework::RegisterBootSceneTypes();
        SceneManager::RegisterSceneText("Boot", kScene);
    }
    // The hooks would otherwise outlive this test and serve the next one with the old manifest and
    // journal.
    ~BootBackgroundTest() override { BootBackground::SetSkinHooks({}); }

    // A package that knows `manifest` (bundle name -> files), fails to open the files in `broken`, and
    // finds a launch template in files named in `withLaunch`.
    void InstallPackage(std::map<std::string, std::vector<std::string>> manifest,
                        std::vector<std::string> broken = {}, std::vector<std::string> withLaunch = {}) {
        BootSkinHooks hooks;
        // Every hook captures by value, because it runs long after InstallPackage has returned and
        // its arguments are gone.
        hooks.tryGetBundleLocalPaths = [manifest](const std::string& name, std::vector<std::string>& paths,
                                                  std::vector<uint64_t>& offsets) {
            const auto it = manifest.find(name);
            if (it == manifest.end()) {
                return false;
            }
            paths = it->second;
            // Bundles from the manifest get offset 0 for each path, while the hook below answers
            // 64. The "@0" or "@64" in a load entry therefore shows which way the file was found.
            offsets.assign(paths.size(), 0);
            return true;
        };
        hooks.dataOffset = [journal = journal](const std::string& path, const std::string& name) {
            journal->calls.push_back("offset " + path + " " + name);
            return uint64_t{64};
        };
        // The path is taken by value because the coroutine still uses it after its wait. The
        // captures live in the stored lambda and not in the coroutine, so the hook must stay alive
        // until a pending load has finished.
        hooks.loadFromFileAsync = [journal = journal, broken, withLaunch](
                                      std::string path, uint64_t offset,
                                      std::shared_ptr<ISkinBundle>* result) -> Routine {
            journal->calls.push_back("load " + path + " @" + std::to_string(offset));
            // The load entry is written before this wait, so a load that fails is journalled too.
            // Each file costs at least one frame, which is why the tests run more frames for
            // bundles with more files.
            co_await NextFrame{};
            if (std::find(broken.begin(), broken.end(), path) != broken.end()) {
                // Failure is reported by leaving the result as the caller passed it; nothing is
                // thrown.
                co_return;
            }
            std::optional<std::string> launch;
            if (std::find(withLaunch.begin(), withLaunch.end(), path) != withLaunch.end()) {
                launch = R"({"name": "launch", "children": [{"name": "art"}]})";
            }
            *result = std::make_shared<FakeBundle>(path, journal, launch);
        };
        BootBackground::SetSkinHooks(std::move(hooks));
    }

    BootBackground* Load() {
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(engine->LoadSceneNow("Boot"));
        return BootBackground::Instance();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    GameObject* Normal() { return GameObject::Find("UILaunch/Background")->FindChild("normal"); }
    GameObject* Activity() { return GameObject::Find("UILaunch/Background")->FindChild("activity"); }

    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

TEST_F(BootBackgroundTest, CreationDeletesTheOldSkinKeysAndWithoutANameTouchesNoBundle) {
    PlayerPrefs::SetString("launch_ui_bundle", "old");
    PlayerPrefs::SetInt("launch_ui_bundle_offset", 12);
    PlayerPrefs::SetString("launch_ui_bundle_file", "skin.u");
    // The package does know a bundle, so the empty journal below shows that the missing stored
    // name is what prevents a load.
    InstallPackage({{"skin", {"a.u"}}});
    BootBackground* background = Load();
    ASSERT_NE(background, nullptr);
    Frames(3);
    EXPECT_FALSE(PlayerPrefs::HasKey("launch_ui_bundle"));
    EXPECT_FALSE(PlayerPrefs::HasKey("launch_ui_bundle_offset"));
    EXPECT_TRUE(PlayerPrefs::HasKey("launch_ui_bundle_file"));  // the game logic's keys stay
    EXPECT_TRUE(journal->calls.empty());
    EXPECT_TRUE(Normal()->ActiveSelf());
    EXPECT_EQ(background->Launch(), nullptr);
}

TEST_F(BootBackgroundTest, StoredSkinIsShownOverTheDefaultAndItsBundlesUnloadedKeepingTheCopy) {
    // Stored before the scene loads, because this test never calls Apply and the background has to
    // find the name by itself.
    PlayerPrefs::SetString(BootBackground::NameKey, "skin");
    InstallPackage({{"skin", {"skin.u", "dep.u"}}}, {}, {"skin.u"});
    BootBackground* background = Load();
    Frames(4);
    ASSERT_NE(background->Launch(), nullptr);
    EXPECT_EQ(background->Launch()->Path(), "UILaunch/Background/activity/launch");
    EXPECT_FALSE(Normal()->ActiveSelf());
    EXPECT_TRUE(Activity()->ActiveSelf());
    // All files are loaded before the template is requested, and it is requested from the first
    // path only. The unloads say "keep" because the copy on screen still needs what came from the
    // bundles.
    EXPECT_EQ(journal->calls,
              (std::vector<std::string>{"load skin.u @0", "load dep.u @0", "template skin.u launch.prefab",
                                        "unload skin.u keep", "unload dep.u keep"}));
    EXPECT_EQ(log.Count(LogType::Log, "BootBackground: skin -> 2 bundles"), 1u);

    background->Unload();
    Frame();
    EXPECT_EQ(background->Launch(), nullptr);
    EXPECT_TRUE(Normal()->ActiveSelf());
    EXPECT_FALSE(Activity()->ActiveSelf());
    EXPECT_EQ(Activity()->FindChild("launch"), nullptr);
}

TEST_F(BootBackgroundTest, AFailingDependencyUnloadsWhatWasLoadedAndKeepsTheShownSkin) {
    // The broken file is the last of three, so two bundles are already open when the load fails
    // and both have to be released.
    InstallPackage({{"good", {"good.u"}}, {"bad", {"bad.u", "dep1.u", "dep2.u"}}}, {"dep2.u"}, {"good.u"});
    BootBackground* background = Load();
    background->Apply("good", "");
    Frames(3);
    GameObject* shown = background->Launch();
    ASSERT_NE(shown, nullptr);
    // Drops the entries of the good skin, so that the exact comparison below covers the failed
    // attempt alone.
    journal->calls.clear();

    background->Apply("bad", "");
    Frames(5);
    EXPECT_EQ(journal->calls, (std::vector<std::string>{"load bad.u @0", "load dep1.u @0", "load dep2.u @0",
                                                        "unload bad.u all", "unload dep1.u all"}));
    EXPECT_EQ(log.Count(LogType::Warning, "BootBackground: load failed - dep2.u"), 1u);
    // Comparing the pointer shows that the same object stayed, not that an equal one was built
    // again.
    EXPECT_EQ(background->Launch(), shown);
    EXPECT_FALSE(Normal()->ActiveSelf());
}

TEST_F(BootBackgroundTest, ABundleWithoutTheLaunchTemplateIsUnloadedWithAWarning) {
    // No file is listed as having a launch template, so the bundle opens and only the template
    // lookup fails.
    InstallPackage({{"plain", {"plain.u"}}});
    BootBackground* background = Load();
    background->Apply("plain", "");
    Frames(3);
    EXPECT_EQ(log.Count(LogType::Warning, "BootBackground: launch.prefab not found - plain"), 1u);
    EXPECT_EQ(journal->calls.back(), "unload plain.u all");
    EXPECT_EQ(background->Launch(), nullptr);
    EXPECT_TRUE(Normal()->ActiveSelf());
}

TEST_F(BootBackgroundTest, UnknownBundleWithoutAFileDoesNothingAndLogsNothing) {
    InstallPackage({});
    BootBackground* background = Load();
    // Clears what loading the scene may have logged, so the final check sees only messages from
    // the two Apply calls.
    log.Clear();
    background->Apply("unknown", "");
    background->Apply("unknown", "missing.u");  // named, but not in the download directory
    Frames(3);
    EXPECT_TRUE(journal->calls.empty());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(BootBackgroundTest, WithoutAnyPackageHooksNothingIsEverLoaded) {
    BootBackground::SetSkinHooks({});
    // A name is stored on purpose: the background has something to load but no hooks to load it
    // with.
    PlayerPrefs::SetString(BootBackground::NameKey, "skin");
    BootBackground* background = Load();
    Frames(3);
    EXPECT_EQ(background->Launch(), nullptr);
    EXPECT_TRUE(Normal()->ActiveSelf());
    EXPECT_TRUE(log.Messages(LogType::Warning).empty());
}

TEST_F(BootBackgroundTest, UnknownBundleFallsBackToItsFileInTheDownloadDirectory) {
    // The file has to exist on disk, unlike "missing.u" in the test above, for the fallback to be
    // taken. Its content is irrelevant, as the fake loader never reads it.
    TestSupport::WriteFile(Framework::Define::BundlesPath() + "/skin_1.u", "bundle bytes");
    InstallPackage({});
    const std::string path = Framework::Define::BundlesPath() + "/skin_1.u";
    // Takes the installed hooks, wraps their loader and installs the result again; the other hooks
    // stay as they were.
    BootBackground::SetSkinHooks([&] {
        BootSkinHooks hooks = BootBackground::SkinHooks();
        auto load = hooks.loadFromFileAsync;
        hooks.loadFromFileAsync = [load, journal = journal](std::string p, uint64_t offset,
                                                            std::shared_ptr<ISkinBundle>* result) -> Routine {
            // The inner loader runs first for its journal entry and its frame of waiting. Its
            // bundle has no launch template, so the next line replaces it with one that has.
            co_await load(p, offset, result);
            *result = std::make_shared<FakeBundle>(p, journal, R"({"name": "launch"})");
        };
        return hooks;
    }());
    BootBackground* background = Load();
    background->Apply("skin", "skin_1.u");
    Frames(3);
    ASSERT_FALSE(journal->calls.empty());
    EXPECT_EQ(journal->calls[0], "offset " + path + " skin");
    // The 64 comes from the data offset hook, which was asked just before with the full path and
    // the bundle name.
    EXPECT_EQ(journal->calls[1], "load " + path + " @64");
    EXPECT_NE(background->Launch(), nullptr);
}

TEST_F(BootBackgroundTest, AFileNameThatLeavesTheDownloadDirectoryIsRefused) {
    TestSupport::WriteFile(dir / "data" / "outside.u", "bundle bytes");
    InstallPackage({});
    BootBackground* background = Load();
    // A step to the parent, the same step behind a subfolder, an absolute path and a bare "..":
    // each must give one warning, hence the count of 4, and none may reach a hook.
    for (const std::string name : {"../outside.u", "sub/../../outside.u", "/etc/passwd", ".."}) {
        background->Apply("skin", name);
    }
    Frames(2);
    EXPECT_TRUE(journal->calls.empty());
    EXPECT_EQ(log.Count(LogType::Warning, "not a plain file name"), 4u);
}

TEST_F(BootBackgroundTest, UpdateScreenForwardsSetBackground) {
    InstallPackage({{"skin", {"skin.u"}}}, {}, {"skin.u"});
    BootBackground* background = Load();
    // Goes through the update screen's static call, so the scene must be loaded first for a
    // background to receive it.
    Framework::UIUpdate::SetBackground("skin", "");
    Frames(2);
    EXPECT_NE(background->Launch(), nullptr);
    Framework::UIUpdate::SetBackground("", "");  // an empty name changes nothing
    Frames(2);
    EXPECT_NE(background->Launch(), nullptr);
}

}  // namespace
