/*
 * Checks the UI components through the engine: fields read from scene text, the limits on an
 * image's fill amount, and when a button's click reaches its handlers. Scene tests register JSON
 * under a name, load it and inspect the objects found; the others build objects in code. Click
 * reports whether the press was accepted, which is separate from whether a handler succeeded.
 * Failures are observed through the fixture's log.
 */
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_types.h"
#include "support/engine_fixture.h"

using namespace Platform;
using namespace Platform::UI;

namespace {

// Registers the UI types before each test, so that scene text can name them.
class UiComponentsTest : public TestSupport::EngineTest {
  protected:
    UiComponentsTest() { RegisterUiTypes(); }

    // Takes the contents of the objects array only and adds the scene around it. The object to
    // inspect must be called "Root", since that is the name looked up.
    GameObject* LoadScene(const std::string& objects) {
        SceneManager::RegisterSceneText("Screen", R"({"name": "Screen", "objects": [)" + objects + "]}");
        EXPECT_TRUE(engine->LoadSceneNow("Screen"));
        return GameObject::Find("Root");
    }
};

TEST_F(UiComponentsTest, SceneFileSetsTheSerializedFields) {
    GameObject* root = LoadScene(R"({"name": "Root", "children": [
        {"name": "Label", "components": [{"type": "Engine.UI.Text", "fields": {"text": "Hello"}}]},
        {"name": "Rich", "components": [{"type": "Engine.UI.RichText", "fields": {"text": "<b>Hi</b>"}}]},
        {"name": "Bar", "components": [{"type": "Engine.UI.Image", "fields": {"fillAmount": 0.25}}]},
        {"name": "Ok", "components": [{"type": "Engine.UI.Button", "fields": {"interactable": false}}]}]})");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->FindChild("Label")->GetComponent<Text>()->GetText(), "Hello");
    EXPECT_EQ(root->FindChild("Rich")->GetComponent<RichText>()->GetText(), "<b>Hi</b>");
    EXPECT_FLOAT_EQ(root->FindChild("Bar")->GetComponent<Image>()->FillAmount(), 0.25f);
    // A button added in code accepts clicks straight away, as the click tests show, so this false
    // has to come from the file.
    EXPECT_FALSE(root->FindChild("Ok")->GetComponent<Button>()->Interactable());
    // Two text types: a rich text element is not a plain one.
    EXPECT_EQ(root->FindChild("Rich")->GetComponent<Text>(), nullptr);
    EXPECT_EQ(root->FindChild("Label")->GetComponent<RichText>(), nullptr);
}

TEST_F(UiComponentsTest, SceneFileWithAWronglyTypedFieldIsRefusedWithItsPlace) {
    SceneManager::RegisterSceneText("Bad", R"({"objects": [{"name": "Root", "components": [
        {"type": "Engine.UI.Image", "fields": {"fillAmount": "full"}}]}]})");
    EXPECT_FALSE(engine->LoadSceneNow("Bad"));
    // The message gives the place as a path with zero-based indexes: first object, first
    // component, then the field.
    EXPECT_EQ(log.Count(LogType::Error, "/objects/0/components/0/fields/fillAmount"), 1u);
}

TEST_F(UiComponentsTest, FillAmountStaysWithinZeroAndOne) {
    struct Case {
        float set;
        float expected;
    };
    // NaN needs its own case: comparisons with it are false, so a plain min/max clamp could let it
    // through. It must read back as 0, while infinity becomes 1.
    const std::vector<Case> cases = {{0.5f, 0.5f},
                                     {-0.25f, 0.0f},
                                     {1.75f, 1.0f},
                                     {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                     {std::numeric_limits<float>::infinity(), 1.0f}};
    Image* image = GameObject::Create("Bar")->AddComponent<Image>();
    for (const Case& c : cases) {
        image->SetFillAmount(c.set);
        EXPECT_EQ(image->FillAmount(), c.expected) << c.set;
    }
    // A script or scene file writing the raw field is read back clamped as well.
    const MemberInfo* field = Image::StaticType().FindMember("fillAmount");
    ASSERT_NE(field, nullptr);
    // Writes through the reflected member and not SetFillAmount, so a clamp in that setter alone
    // would not pass.
    field->set(image, 3.0);
    EXPECT_EQ(image->FillAmount(), 1.0f);
}

TEST_F(UiComponentsTest, ClickRunsTheHandlersOnlyOnAnActiveInteractableButton) {
    GameObject* parent = GameObject::Create("Panel");
    GameObject* go = GameObject::Create("Ok");
    go->SetParent(parent);
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->OnClick().Add([&] { ++clicks; });

    EXPECT_TRUE(button->Click());
    EXPECT_EQ(clicks, 1);

    // Each obstacle is lifted before the next is set, so every refusal has exactly one cause.
    button->SetInteractable(false);
    EXPECT_FALSE(button->Click());
    button->SetInteractable(true);

    button->SetEnabled(false);
    EXPECT_FALSE(button->Click());
    button->SetEnabled(true);

    // The button's own object stays active here; an inactive parent alone must be enough to refuse
    // the click.
    parent->SetActive(false);
    EXPECT_FALSE(button->Click());
    parent->SetActive(true);

    EXPECT_TRUE(button->Click());
    // Two accepted clicks and three refused ones: a refused click neither runs the handler nor is
    // kept for later.
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiComponentsTest, ClearingTheClickEventRemovesEveryHandlerAtOnce) {
    auto* button = GameObject::Create("Ok")->AddComponent<Button>();
    std::vector<std::string> calls;
    button->OnClick().Add([&] { calls.push_back("a"); });
    button->OnClick().Add([&] { calls.push_back("b"); });
    button->OnClick().Clear();
    // Added after Clear, to show that the event still takes new handlers and that only the earlier
    // ones are gone.
    button->OnClick().Add([&] { calls.push_back("c"); });
    button->Click();
    EXPECT_EQ(calls, std::vector<std::string>{"c"});
}

TEST_F(UiComponentsTest, AThrowingHandlerIsLoggedAndTheButtonKeepsWorking) {
    auto* button = GameObject::Create("Ok")->AddComponent<Button>();
    bool fail = true;
    int clicks = 0;
    button->OnClick().Add([&] {
        if (fail) {
            throw std::runtime_error("handler broke");
        }
        ++clicks;
    });
    // True although the handler threw: the click was accepted, and the exception goes to the log
    // and not to the caller.
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(log.Count(LogType::Exception, "handler broke"), 1u);
    fail = false;
    EXPECT_TRUE(button->Click());
    // The first click threw before reaching the increment, so only the second one counts.
    EXPECT_EQ(clicks, 1);
}

}  // namespace
