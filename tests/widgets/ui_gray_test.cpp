// Greying a subtree: images and raw images take the grey material and give their own back, rich texts
// switch to their block's grey style when it is loaded (and warn when it is not), ignored branches keep
// their look, and repeated or needless switches do nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text_style_runtime.h"
#include "platform/ui/ui_fixture.h"
#include "widgets/text_styles/ui_gray.h"
#include "widgets/widget_types.h"

namespace UIGrayTest {
namespace {

using namespace Platform;
using namespace Platform::UI;
using testing::ElementsAre;
using Zub::UI::UIGray;

// The ids are chosen for how a grey style is found: 12345 leads to 12000, the start of its
// thousand, which is in the list. 999 leads to 0, which is not, so that text has no grey style to
// switch to.
constexpr const char* kStyles = R"({"styles": [
    {"textId": 12000, "desc": "grey", "color": [0.5, 0.5, 0.5, 1]},
    {"textId": 12345, "desc": "gold", "color": [1, 0.8, 0.2, 1]},
    {"textId": 999, "desc": "small", "color": [1, 0, 0, 1]}]})";

class UIGrayTest : public UiTest::UiFixture {
  protected:
    UIGrayTest() {
        Framework::Widgets::RegisterWidgetTypes();
        // The style configuration is shared static state. It is reset here and again in the
        // destructor, so that styles do not leak from one test into the next.
        TextStyleRuntime::ResetForTests();
        TextStyleRuntime::SetTextStyleConfig(*TextStyleConfig::Parse(kStyles, "styles", nullptr, nullptr));
        gray = engine->Assets().Find<Material>("UI/Gray");
        own = Material::Create(nullptr);
        root = MakeCanvas()->GetGameObject();
        panel = Child(root, "Panel", {100, 100});
        image = panel->AddComponent<Image>();
        // Only this image has a material of its own. The others start with null, so the tests can
        // tell giving a material back from simply clearing it.
        image->SetMaterial(own);
        raw = Child(panel, "Raw", {10, 10})->AddComponent<RawImage>();
        GameObject* badge = Child(panel, "Badge", {10, 10});
        // The icon below sits under an inactive parent, to check that the search for targets also
        // enters inactive branches.
        badge->SetActive(false);
        hidden = Child(badge, "Icon", {10, 10})->AddComponent<Image>();
        // The image lies one level below the ignored object, so ignoring has to cover the whole
        // branch and not just the object named.
        kept = Child(Child(panel, "Keep", {10, 10}), "Inner", {10, 10})->AddComponent<Image>();
        gold = Child(panel, "Gold", {80, 20})->AddComponent<RichText>();
        gold->SetTextId(12345);
        small = Child(panel, "Small", {80, 20})->AddComponent<RichText>();
        small->SetTextId(999);
        // Messages from the setup are dropped, because the tests compare the log exactly.
        log.Clear();
    }
    ~UIGrayTest() override { TextStyleRuntime::ResetForTests(); }

    // The component collects its images when it is added, before the ignore list is filled in. The
    // ignored image is therefore among the targets and has to be skipped when the switch happens.
    UIGray* AddGray(bool withTexts) {
        auto* component = panel->AddComponent<UIGray>();
        component->grayMaterial = gray;
        component->ignores.emplace_back(panel->FindChild("Keep")->GetTransform());
        if (withTexts) {
            // This replaces the collected list. Rich texts take part only when they are listed
            // like this.
            component->targets = {image, raw, hidden, kept, gold, small};
        }
        return component;
    }

    Material* gray = nullptr;
    Material* own = nullptr;
    GameObject* root = nullptr;
    GameObject* panel = nullptr;
    Image* image = nullptr;
    RawImage* raw = nullptr;
    Image* hidden = nullptr;
    Image* kept = nullptr;
    RichText* gold = nullptr;
    RichText* small = nullptr;
};

TEST_F(UIGrayTest, ImagesTakeTheGreyMaterialAndGiveTheirOwnBack) {
    ASSERT_NE(gray, nullptr);
    UIGray* component = AddGray(false);
    // The four are the panel's image, the raw image, the hidden icon and the image in the ignored
    // branch.
    EXPECT_EQ(component->targets.size(), 4u) << "the images and raw images, inactive ones included";
    component->SetGray(true);
    EXPECT_TRUE(component->IsGray());
    EXPECT_EQ(image->GetMaterial(), gray);
    EXPECT_EQ(raw->GetMaterial(), gray);
    EXPECT_EQ(hidden->GetMaterial(), gray);
    EXPECT_EQ(kept->GetMaterial(), nullptr) << "an ignored branch was greyed";
    EXPECT_EQ(gold->TextId(), 12345) << "texts are not found by themselves";
    component->SetGray(false);
    // Each target gets back what it had before: this image its own material, the other two null.
    EXPECT_EQ(image->GetMaterial(), own);
    EXPECT_EQ(raw->GetMaterial(), nullptr);
    EXPECT_EQ(hidden->GetMaterial(), nullptr);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(UIGrayTest, RichTextsSwitchToTheirBlocksGreyStyleOrWarnWhenItIsMissing) {
    UIGray* component = AddGray(true);
    component->SetGray(true);
    EXPECT_EQ(gold->TextId(), 12000);
    EXPECT_EQ(gold->GetColor(), (Color{0.5f, 0.5f, 0.5f, 1}));
    // Without a loaded grey style the text keeps its id, and only a warning is logged.
    EXPECT_EQ(small->TextId(), 999);
    EXPECT_THAT(log.Messages(LogType::Warning),
                ElementsAre("[UIGray] Small textId=999:段基灰档 0 未装载,文本跳过置灰"));
    // Besides warning twice, a second pass could record the grey look as the original one. The
    // values restored below show that this did not happen.
    component->SetGray(true);  // already grey: nothing again
    EXPECT_EQ(log.Messages(LogType::Warning).size(), 1u);
    component->SetGray(false);
    EXPECT_EQ(gold->TextId(), 12345);
    EXPECT_EQ(gold->GetColor(), (Color{1, 0.8f, 0.2f, 1}));
    EXPECT_EQ(image->GetMaterial(), own);
}

TEST_F(UIGrayTest, NeedlessSwitchesDestroyedTargetsAndAMissingMaterialDoNothing) {
    UIGray* component = AddGray(true);
    // Nothing has been saved yet, so a restore at this point would have no material to give back
    // and must leave the image alone.
    component->SetGray(false);
    EXPECT_FALSE(component->IsGray());
    EXPECT_EQ(image->GetMaterial(), own);

    component->SetGray(true);
    // Two targets go away while they are grey. The list still refers to them, so switching back
    // has to pass over them and still restore the remaining image.
    Object::DestroyImmediate(raw->GetGameObject());
    Object::DestroyImmediate(gold->GetGameObject());
    component->SetGray(false);
    EXPECT_EQ(image->GetMaterial(), own);

    // With no grey material the images must keep their own, not be set to null.
    component->grayMaterial = nullptr;
    component->SetGray(true);
    EXPECT_EQ(image->GetMaterial(), own);
    EXPECT_EQ(small->TextId(), 999);
}

TEST_F(UIGrayTest, GreyOnStartFromASceneFile) {
    // The scene text lists no targets, so the component has to find the images itself. The test
    // runs no frame of its own, so the card must already be grey when LoadScene returns.
    GameObject* scene = LoadScene(R"({"name": "Root", "components": [{"type": "Engine.Canvas"}], "children": [
        {"name": "Card", "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.UI.Image"},
            {"type": "Zub.UI.UIGray", "fields": {"grayMaterial": "UI/Gray", "grayOnStart": true,
                "ignores": [{"ref": "Root/Card/Lock"}]}}],
         "children": [
            {"name": "Lock", "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.UI.Image"}]},
            {"name": "Art", "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.UI.RawImage"}]}]}]})");
    ASSERT_NE(scene, nullptr) << log.Entries().front().message;
    GameObject* card = scene->FindChild("Card");
    auto* component = card->GetComponent<UIGray>();
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(component->IsGray());
    EXPECT_EQ(card->GetComponent<Image>()->GetMaterial(), component->grayMaterial.Get());
    // The ignore list comes from the file here, and it must be in place before the grey on start
    // is applied.
    EXPECT_EQ(card->FindChild("Lock")->GetComponent<Image>()->GetMaterial(), nullptr);
    // Art has no material in the scene text, so one that is not null can only come from the
    // greying.
    EXPECT_NE(card->FindChild("Art")->GetComponent<RawImage>()->GetMaterial(), nullptr);
}

}  // namespace
}  // namespace UIGrayTest
