/*
 * Shows the update dialog over several boot scenes and checks its texts, its button and what is
 * logged when pieces are missing. One test uses the sample scene; the others register small scenes
 * as JSON, so each can leave out just the pieces it is about. Show finds the dialog under the
 * launch screen, fills it, binds the button and returns the object, or null when there is no
 * dialog to show. Closing is left to the caller through Hide.
 */
#include <string>

#include <gtest/gtest.h>

#include "boot_screen_fixture.h"
#include "platform/engine/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"
#include "update/ui_update_tips.h"

using namespace Platform;
using Framework::UIUpdateTips;

namespace {

class UIUpdateTipsTest : public UpdateTests::BootScreenTest {
  protected:
    // A boot screen of our own, with the dialog pieces given.
    void LoadScreen(const std::string& dialogChildren) {
        // The argument is pasted between the brackets of UILaunch's children, so it must be a JSON
        // object without brackets of its own.
        SceneManager::RegisterSceneText("Tips", R"({"objects": [{"name": "UIRoot", "children": [
            {"name": "Layers", "children": [{"name": "BootLayer", "children": [{"name": "UILaunch",
            "children": [)" + dialogChildren + "]}]}]}]}]}");
        ASSERT_TRUE(engine->LoadSceneNow("Tips"));
    }
    // Dialog texts may be plain or rich elements. The rich one is taken without a check, so the
    // object must carry one of the two.
    static std::string TextOf(GameObject* go) {
        if (auto* text = go->GetComponent<Platform::UI::Text>()) {
            return text->GetText();
        }
        return go->GetComponent<Platform::UI::RichText>()->GetText();
    }
};

TEST_F(UIUpdateTipsTest, ShowFillsTheSampleDialogAndItsButtonCallsBackWithoutClosing) {
    LoadBoot();
    int oks = 0;
    GameObject* dialog = UIUpdateTips::Show("Update failed", "Please retry", "Retry", [&] { ++oks; });
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Path(), "UIRoot/Layers/BootLayer/UILaunch/UIUpdateTips");
    EXPECT_TRUE(dialog->ActiveInHierarchy());
    EXPECT_EQ(TextOf(dialog->FindChild("panel/txt_title")), "Update failed");
    EXPECT_EQ(TextOf(dialog->FindChild("panel/txt_tips")), "Please retry");  // a rich text element
    EXPECT_EQ(TextOf(dialog->FindChild("panel/btns/btn_ok/txt_btn")), "Retry");
    EXPECT_FALSE(dialog->FindChild("panel/btns/btn_cancel")->ActiveSelf());

    auto* ok = dialog->FindChild("panel/btns/btn_ok")->GetComponent<Platform::UI::Button>();
    // A click runs the callback and leaves the dialog open, so the state that showed it decides
    // when to hide it.
    EXPECT_TRUE(ok->Click());
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(dialog->ActiveInHierarchy());

    // Shown again for another state: only the new callback runs.
    int others = 0;
    // The same object is reused and its handler replaced. If handlers added up, the next click
    // would raise oks to 2.
    EXPECT_EQ(UIUpdateTips::Show("t", "d", "b", [&] { ++others; }), dialog);
    ok->Click();
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(others, 1);

    UIUpdateTips::Hide(dialog);
    EXPECT_FALSE(dialog->ActiveSelf());
    EXPECT_TRUE(log.Messages(LogType::Error).empty());
}

TEST_F(UIUpdateTipsTest, ADialogWithoutACancelButtonIsShownNormally) {
    LoadScreen(R"({"name": "UIUpdateTips", "active": false, "children": [{"name": "panel", "children": [
        {"name": "txt_title", "components": [{"type": "Engine.UI.Text"}]},
        {"name": "txt_tips", "components": [{"type": "Engine.UI.Text"}]},
        {"name": "btns", "children": [{"name": "btn_ok", "components": [{"type": "Engine.UI.Button"}],
            "children": [{"name": "txt_btn", "components": [{"type": "Engine.UI.RichText"}]}]}]}]}]})");
    bool clicked = false;
    GameObject* dialog = UIUpdateTips::Show("Title", "Desc", "OK", [&] { clicked = true; });
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->ActiveSelf());
    EXPECT_EQ(TextOf(dialog->FindChild("panel/btns/btn_ok/txt_btn")), "OK");
    dialog->FindChild("panel/btns/btn_ok")->GetComponent<Platform::UI::Button>()->Click();
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(log.Messages(LogType::Error).empty());
}

// The errors are compared as a whole list, so each case must log its one message and nothing else.
// Without a launch screen or a dialog Show returns null; without the ok button it still returns
// the dialog.
TEST_F(UIUpdateTipsTest, MissingPiecesAreLoggedWithTheirOwnTexts) {
    struct Case {
        const char* name;
        std::string scene;
        bool answersDialog;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"no launch screen", "", false, "UIUpdateTips: 找不到 UIRoot/Layers/BootLayer/UILaunch"},
        {"no dialog", R"({"name": "Other"})", false,
         "UIUpdateTips: UILaunch 下缺 UIUpdateTips 子树（跑 UIPipeline/工具/并入菜单生成）"},
        {"no ok button",
         R"({"name": "UIUpdateTips", "children": [{"name": "panel", "children": [{"name": "txt_title"}]}]})",
         true, "UIUpdateTips: 件缺 panel/btns/btn_ok"},
    };
    for (const Case& c : cases) {
        // LoadScreen always builds the launch screen, so the case that lacks it needs a scene with
        // no objects at all.
        if (c.scene.empty()) {
            SceneManager::RegisterSceneText("Empty", R"({"objects": []})");
            ASSERT_TRUE(engine->LoadSceneNow("Empty"));
        } else {
            LoadScreen(c.scene);
        }
        // Drops whatever loading the scene logged, leaving only the messages from Show.
        log.Clear();
        GameObject* dialog = UIUpdateTips::Show("t", "d", "ok", nullptr);
        EXPECT_EQ(dialog != nullptr, c.answersDialog) << c.name;
        EXPECT_EQ(log.Messages(LogType::Error), std::vector<std::string>{c.error}) << c.name;
    }
}

TEST_F(UIUpdateTipsTest, AnOkButtonWithoutCallbackOrTextElementsStillWorks) {
    // Here txt_title has no text element, while txt_tips and the button's label are absent. Unlike
    // a missing ok button, these gaps are passed over without an error.
    LoadScreen(R"({"name": "UIUpdateTips", "children": [{"name": "panel", "children": [
        {"name": "txt_title"},
        {"name": "btns", "children": [{"name": "btn_ok", "components": [{"type": "Engine.UI.Button"}]}]}]}]})");
    GameObject* dialog = UIUpdateTips::Show("t", "d", "ok", nullptr);
    ASSERT_NE(dialog, nullptr);
    // The click still counts as taken although the callback is null.
    EXPECT_TRUE(dialog->FindChild("panel/btns/btn_ok")->GetComponent<Platform::UI::Button>()->Click());
    // SetText and Hide both accept a null object and do nothing, so a caller may pass on a null
    // result from Show.
    UIUpdateTips::SetText(nullptr, "nothing");
    UIUpdateTips::Hide(nullptr);
    EXPECT_TRUE(log.Messages(LogType::Error).empty());
    EXPECT_TRUE(log.Messages(LogType::Exception).empty());
}

}  // namespace
