/*
 * Loads the sample's Boot scene and checks that it matches what the update screen's code looks up
 * in it. The scene is first built from its text alone, to see build errors directly, and then
 * loaded through the engine by LoadBoot, which also sends the console status line's output into
 * `console`. Later tests look up objects by the path constants of UIUpdate and UIUpdateTips, so
 * renaming an object in the scene or changing a constant breaks them. The last test drives a whole
 * download through the screen and reads the console lines it produced.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boot/boot_background.h"
#include "boot/boot_progress_bar.h"
#include "boot_screen_fixture.h"
#include "platform/engine/object_builder.h"
#include "platform/engine/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/console_status_line.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"
#include "support/loadable_scene.h"
#include "support/temp_dir.h"
#include "update/ui_update.h"
#include "update/ui_update_tips.h"

using namespace Platform;
using Framework::UIUpdate;

namespace {

class BootSceneTest : public UpdateTests::BootScreenTest {};

TEST_F(BootSceneTest, SampleSceneLoadsCleanlyAsTheBootScene) {
    // Without the pictures' bundles and the higher layers' components, which this program does not have.
    const std::string text =
        TestSupport::LoadableScene(UpdateTests::SamplePackage() / "Scenes" / "Boot.json");
    const BuildResult built = ObjectBuilder::BuildScene(text, "Boot.json");
    EXPECT_EQ(built.error, "");
    EXPECT_EQ(built.sceneName, "Boot");

    LoadBoot();
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Boot");
    // The fixture's constructor ends by clearing the log, so an entry here comes from building or
    // loading the scene.
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(BootSceneTest, EveryPathOfTheUpdateScreenIsThereWithItsComponents) {
    LoadBoot();
    struct Piece {
        std::string path;
        // Compared with ActiveSelf, the object's own flag, so parts inside the hidden dialog are
        // still listed as true.
        bool active;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing.
        bool (*has)(GameObject*);
    };
    // For objects that need only exist; the lookup itself is the check.
    auto none = [](GameObject*) { return true; };
    auto button = [](GameObject* go) { return go->GetComponent<UI::Button>() != nullptr; };
    auto text = [](GameObject* go) { return go->GetComponent<UI::Text>() != nullptr; };
    auto anyText = [](GameObject* go) {
        return go->GetComponent<UI::Text>() != nullptr || go->GetComponent<UI::RichText>() != nullptr;
    };
    auto bar = [](GameObject* go) {
        return go->GetComponent<Framework::BootProgressBar>() != nullptr &&
               go->GetComponent<UI::Image>() != nullptr;
    };
    const std::string tips =
        std::string(Framework::UIUpdateTips::launchPath) + "/" + Framework::UIUpdateTips::tipsName;
    const std::vector<Piece> pieces = {
        {UIUpdate::bootLayerPath, true, none},
        {UIUpdate::logOpenBtnPath, true, button},
        {UIUpdate::loadingPath, true, none},
        {UIUpdate::sliderPath, true, bar},
        {UIUpdate::textPath, true, text},
        {UIUpdate::contactUsPath, false, button},
        {UIUpdate::debugLogPath, true, none},
        {UIUpdate::logPath, false, none},
        {tips, false, none},
        {tips + "/panel/txt_title", true, anyText},
        {tips + "/panel/txt_tips", true, anyText},
        {tips + "/panel/btns/btn_ok", true, button},
        {tips + "/panel/btns/btn_ok/txt_btn", true, anyText},
        {tips + "/panel/btns/btn_cancel", true, none},
    };
    for (const Piece& piece : pieces) {
        GameObject* go = Find(piece.path);
        // Stops the test at a missing object, because the next two lines dereference it.
        ASSERT_NE(go, nullptr) << piece.path;
        EXPECT_EQ(go->ActiveSelf(), piece.active) << piece.path;
        EXPECT_TRUE(piece.has(go)) << piece.path;
    }
    EXPECT_FLOAT_EQ(Find(UIUpdate::sliderPath)->GetComponent<UI::Image>()->FillAmount(), 0.0f);
}

TEST_F(BootSceneTest, BackgroundAndConsoleLineAreWired) {
    LoadBoot();
    Framework::BootBackground* background = Framework::BootBackground::Instance();
    ASSERT_NE(background, nullptr);
    ASSERT_NE(background->normalObj.Get(), nullptr);
    ASSERT_NE(background->activityObj.Get(), nullptr);
    // The normal background is shown at start and the activity one hidden.
    EXPECT_TRUE(background->normalObj->ActiveSelf());
    EXPECT_FALSE(background->activityObj->ActiveSelf());

    auto* line = Find(UIUpdate::bootLayerPath)->GetComponent<UI::ConsoleStatusLine>();
    EXPECT_EQ(line->text.Get(), Find(UIUpdate::textPath)->GetComponent<UI::Text>());
    EXPECT_EQ(line->progress.Get(), Find(UIUpdate::sliderPath)->GetComponent<UI::Image>());
}

TEST_F(BootSceneTest, ADownloadShowsOnTheConsoleAsAFewPlainLines) {
    LoadBoot();
    UIUpdate& screen = UIUpdate::instance();
    // In bytes; the console shows it as 20000K, so a K there is 1000 bytes.
    screen.SetTotalABSize(20'000'000);
    screen.SetProgress(0.4f);
    // Enough frames for the slow bar: at 0.0005 a frame, 0.4 takes about 800 of them. At a target
    // of 1 the step is 0.01, so the remaining 0.6 needs about 60 of the 100 frames below.
    for (int i = 0; i < 1000; ++i) {
        Frame();
    }
    screen.SetProgress(1.0f);
    for (int i = 0; i < 100; ++i) {
        Frame();
    }
    // Must come before the indexing below, which would read past the end of a shorter list.
    ASSERT_GE(console.size(), 3u);
    EXPECT_EQ(console.front(), "[  0%] Checking game resources...\n");
    EXPECT_EQ(console[1], "[ 10%] Downloading 2061K / 20000K\n");
    EXPECT_EQ(console.back(), "[100%] Welcome! Starting the game...\n");
    // About 1100 frames ran, so this bound fails if a line is written for each frame or each small
    // change of progress.
    EXPECT_LE(console.size(), 12u);
}

}  // namespace
