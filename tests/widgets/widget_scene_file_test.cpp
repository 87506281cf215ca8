// Every widget in its scene-file form: a screen that names them all with their serialized fields loads
// with those values, and bad values are refused with the object named while the rest of the screen loads.
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/ui_fixture.h"
#include "widgets/layout/display_adapter.h"
#include "widgets/layout/game_aspect_ratio_fitter.h"
#include "widgets/text_effects/best_fit_text.h"
#include "widgets/text_effects/rich_hyper_link.h"
#include "widgets/text_effects/rich_label_custom.h"
#include "widgets/text_effects/text_spacing.h"
#include "widgets/text_effects/ui_text_adjust_size.h"
#include "widgets/widget_types.h"

namespace WidgetsTest {
namespace {

using namespace Platform;

class WidgetSceneFileTest : public UiTest::UiFixture {
  protected:
    // The types must be known before a scene is loaded, since the scene text names its components
    // by type string.
    WidgetSceneFileTest() { Framework::Widgets::RegisterWidgetTypes(); }
};

// Enum fields are written by name, references as paths from the root, and private-looking fields
// under their stored names with the underscore or prefix. The adapter's scaler is left out on
// purpose, as the test checks that it is filled in anyway.
constexpr const char* kScreen = R"({"name": "Root", "components": [
    {"type": "Engine.Canvas"}, {"type": "Engine.UI.CanvasScaler"},
    {"type": "Zub.UI.DisplayAdapter", "fields": {"safeAreaLayers": [{"ref": "Root/Safe"}]}}],
  "children": [
    {"name": "Safe", "components": [{"type": "Engine.RectTransform"}]},
    {"name": "Art", "components": [{"type": "Engine.UI.Image"},
        {"type": "Zub.UI.GameAspectRatioFitter", "fields": {"_fitMode": "Width", "_fitTarget": "FullScreen",
            "_scaleFactor": 1.5}}]},
    {"name": "Title", "components": [
        {"type": "Zub.UI.BestFitText", "fields": {"text": "Jackpot", "resizeTextForBestFit": true,
            "resizeTextMinSize": 12, "resizeTextMaxSize": 60}},
        {"type": "Zub.UI.UITextAdjustSize", "fields": {"maxWidth": 300}},
        {"type": "Zub.UI.TextSpacing", "fields": {"_textSpacing": 3}}]},
    {"name": "Terms", "components": [
        {"type": "Zub.UI.RichLabel_Custom", "fields": {"text": "<a href=t>terms</a>", "m_IsRichText": true,
            "m_RichText": "plain"}},
        {"type": "UIPipeline.RichHyperLink"}]}]})";

TEST_F(WidgetSceneFileTest, EveryWidgetLoadsWithItsFields) {
    GameObject* root = LoadScene(kScreen);
    ASSERT_NE(root, nullptr);
    // A frame runs before the log is checked, so errors from layout and drawing count as well as
    // those from loading.
    Frame();
    EXPECT_TRUE(log.Messages(LogType::Error).empty());
    auto* adapter = root->GetComponent<Zub::UI::DisplayAdapter>();
    ASSERT_EQ(adapter->safeAreaLayers.size(), 1u);
    // The reference names a game object, but the field holds that object's rect transform, so
    // loading has to make the step from one to the other.
    EXPECT_EQ(adapter->safeAreaLayers[0].Get(), RectOf(root->FindChild("Safe")));
    // No scaler is given in the scene text; the adapter must have picked up the one on its own
    // object.
    EXPECT_EQ(adapter->scaler.Get(), root->GetComponent<UI::CanvasScaler>());
    auto* fitter = root->FindChild("Art")->GetComponent<Zub::UI::GameAspectRatioFitter>();
    EXPECT_EQ(fitter->_fitMode, Zub::UI::GameAspectRatioFitter::FitMode::Width);
    EXPECT_EQ(fitter->_fitTarget, Zub::UI::GameAspectRatioFitter::FitTarget::FullScreen);
    EXPECT_FLOAT_EQ(fitter->_scaleFactor, 1.5f);
    GameObject* title = root->FindChild("Title");
    auto* best = title->GetComponent<Zub::UI::BestFitText>();
    EXPECT_EQ(best->GetText(), "Jackpot");
    EXPECT_EQ(best->ResizeTextMaxSize(), 60);
    EXPECT_FLOAT_EQ(title->GetComponent<Zub::UI::UITextAdjustSize>()->maxWidth, 300);
    // The value is stored as _textSpacing and read back through the accessor, which ties the two
    // names together.
    EXPECT_FLOAT_EQ(title->GetComponent<Zub::UI::TextSpacing>()->Spacing(), 3);
    auto* label = root->FindChild("Terms")->GetComponent<Zub::UI::RichLabel_Custom>();
    EXPECT_TRUE(label->m_IsRichText);
    // The field keeps the stored value although the label's text holds link markup, so loading
    // must not derive one from the other.
    EXPECT_EQ(label->m_RichText, "plain");
    // This is not set in the scene text either. The label has to be a pointer target for a tap to
    // reach its link.
    EXPECT_TRUE(label->RaycastTarget());
    EXPECT_NE(root->FindChild("Terms")->GetComponent<UIPipeline::RichHyperLink>(), nullptr);
}

TEST_F(WidgetSceneFileTest, ABadFieldIsRefusedWithItsPlace) {
    // "Sideways" is a well-formed string but names no fit mode, so the refusal has to come from
    // reading the field and not from parsing the text.
    SceneManager::RegisterSceneText("Bad", R"({"objects": [{"name": "Root", "components": [
        {"type": "Zub.UI.GameAspectRatioFitter", "fields": {"_fitMode": "Sideways"}}]}]})");
    EXPECT_FALSE(engine->LoadSceneNow("Bad"));
    // The error must give the path down to the field itself, and it must be reported once only.
    EXPECT_EQ(log.Count(LogType::Error, "/fields/_fitMode"), 1u);
}

}  // namespace
}  // namespace WidgetsTest
