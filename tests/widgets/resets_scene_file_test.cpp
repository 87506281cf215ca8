// The reset and effect components in their scene-file form: a popup that names them all with their
// serialized fields loads with those values (references and assets resolved), and a bad value is refused
// with its place while the rest loads.
#include "platform/animation/animation.h"
#include "platform/animation/animation_types.h"
#include "platform/effects/captured_image_effect.h"
#include "platform/effects/effects_types.h"
#include "platform/skeleton/rig_graphic.h"
#include "platform/skeleton/rig_types.h"
#include "platform/splines/spline_types.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_fixture.h"
#include "widgets/resets/button_scale_animation.h"
#include "widgets/resets/effect_renderer_queue_modifier.h"
#include "widgets/resets/open_close_animation.h"
#include "widgets/resets/popup_mask_controller.h"
#include "widgets/resets/reset_animated_line_start_end_point.h"
#include "widgets/resets/reset_bezier_start_end_point.h"
#include "widgets/resets/reset_effect.h"
#include "widgets/resets/reset_number.h"
#include "widgets/resets/reset_rig.h"
#include "widgets/resets/rig_fade_in.h"
#include "widgets/resets/rig_graphic_loop_delay.h"
#include "widgets/widget_types.h"

namespace ResetsSceneFileTests {
namespace {

using namespace UiTest;
using namespace Zub::UI;

// Loads scenes written as JSON text and reads the live components back to see what their fields
// became. The constructor makes the type names known and loads the animation clip first, because
// the loader can only resolve names that exist when a scene is read. One test then walks a full
// popup and compares components with the text, including values the text leaves out and the
// components supply themselves. The other gives one field an unknown value and checks the failed
// load and its log entry.
class ResetsSceneFileTest : public UiFixture {
  protected:
    ResetsSceneFileTest() {
        Framework::Widgets::RegisterWidgetTypes();
        Platform::Effects::RegisterEffectsTypes();
        Platform::Rigs::RegisterRigTypes();
        Platform::Splines::RegisterSplineTypes();
        Platform::RegisterAnimationTypes();
        // The clip has no curves and moves nothing. It only has to exist under the name
        // popup_open, which the openAnimation field of the scene below refers to.
        Platform::AnimationClip::Load(R"({"wrapMode": "Once", "curves": []})", "popup_open");
    }
};

// References are written as a path from the root, such as Root/Popup/Hero, while clips and enum
// values are plain names. The components without a fields entry are there to show what they set up
// alone. Renaming an object here means changing the ref paths and the FindChild calls of the test
// too.
constexpr const char* kPopup = R"({"name": "Root", "components": [{"type": "Engine.Canvas"}], "children": [
  {"name": "Popup", "components": [
      {"type": "Engine.RectTransform"}, {"type": "Engine.Animation"},
      {"type": "Zub.UI.OpenCloseAnimation", "fields": {"openAnimation": "popup_open", "openAudioName": "pop",
          "previewOpen": true}},
      {"type": "Zub.UI.EffectRendererQueueModifier", "fields": {"parentCanvasSortingOrder": 2000}},
      {"type": "Zub.UI.ResetEffect"}, {"type": "Zub.UI.ResetRig"},
      {"type": "Zub.UI.RigFadeIn", "fields": {"srcAlpha": 0.25, "targetAlpha": 0.75, "duration": 0.5,
          "ease": "OutQuad"}},
      {"type": "RigGraphicLoopDelay", "fields": {"target": {"ref": "Root/Popup/Hero"}, "loopDelay": 1.5}},
      {"type": "Zub.UI.ResetNumber"},
      {"type": "Zub.UI.ResetAnimatedLineStartEndPoint", "fields": {"StartPoint": [1, 2, 3],
          "EndPoint": {"x": 4, "y": 5, "z": 6}, "delayToNotifyArrived": 0.25}},
      {"type": "Zub.UI.ResetBezierStartEndPoint", "fields": {"linear": true}}],
    "children": [
      {"name": "Hero", "components": [{"type": "Engine.Rigs.RigGraphic"}]},
      {"name": "Digits", "components": [{"type": "Engine.UI.Text", "fields": {"text": "0"}}]},
      {"name": "Backdrop", "components": [
          {"type": "Zub.UI.PopupMaskController", "fields": {"mode": "Blur", "_blurDimAlpha": 0.5,
              "_dimImage": {"ref": "Root/Popup/Backdrop/Dim"}, "_blurBg": {"ref": "Root/Popup/Backdrop/Blur"}}}],
        "children": [
          {"name": "Dim", "components": [{"type": "Engine.UI.Image"}]},
          {"name": "Blur", "components": [{"type": "Engine.UIEffects.CapturedImageEffect"}]}]},
      {"name": "Close", "components": [{"type": "Engine.UI.Image"},
          {"type": "Zub.UI.ButtonScaleAnimation", "fields": {"pressScale": 0.8, "downDuration": 0.1,
              "upDuration": 0.2}}]}]}]})";

TEST_F(ResetsSceneFileTest, EveryComponentLoadsWithItsFields) {
    GameObject* root = LoadScene(kPopup);
    ASSERT_NE(root, nullptr);
    // One frame runs before the checks, so they see the components after they have started and not
    // just as the loader left them.
    Frame();
    // Only the skeleton, authored without data here, has something to say.
    EXPECT_EQ(log.Messages(LogType::Error).size(), log.Count(LogType::Error, "no skeleton data"));
    GameObject* popup = root->FindChild("Popup");
    auto* clips = popup->GetComponent<OpenCloseAnimation>();
    // Fatal if null, since the next line dereferences the clip.
    ASSERT_NE(clips->openAnimation.Get(), nullptr);
    EXPECT_EQ(clips->openAnimation->Name(), "popup_open");
    // The scene lists no clips on Engine.Animation, so this state shows that the clip of
    // openAnimation was handed on to that component.
    EXPECT_NE(clips->AnimationComponent()->GetState("popup_open"), nullptr);
    EXPECT_EQ(clips->openAudioName, "pop");
    // closeAudioName is not in the scene text, so this is the default. Loading some fields must
    // leave the others as they were.
    EXPECT_EQ(clips->closeAudioName, "closewindow");
    EXPECT_TRUE(clips->previewOpen);
    EXPECT_EQ(popup->GetComponent<EffectRendererQueueModifier>()->parentCanvasSortingOrder, 2000);
    // ResetEffect has no fields in the scene. Its one entry has to come from its own search, and
    // Hero carries the only RigGraphic in the popup.
    EXPECT_EQ(popup->GetComponent<ResetEffect>()->rigGraphics.size(), 1u);
    auto* hero = root->FindChild("Popup/Hero")->GetComponent<Platform::Rigs::RigGraphic>();
    EXPECT_EQ(popup->GetComponent<ResetRig>()->graphic.Get(), hero);
    auto* fade = popup->GetComponent<RigFadeIn>();
    EXPECT_FLOAT_EQ(fade->srcAlpha, 0.25f);
    EXPECT_FLOAT_EQ(fade->targetAlpha, 0.75f);
    EXPECT_FLOAT_EQ(fade->duration, 0.5f);
    EXPECT_EQ(fade->ease, Platform::Motion::Ease::OutQuad);
    auto* loop = popup->GetComponent<RigGraphicLoopDelay>();
    // Hero is written after the component that refers to it, so a reference has to resolve to an
    // object further down in the text.
    EXPECT_EQ(loop->target.Get(), hero);
    EXPECT_FLOAT_EQ(loop->loopDelay, 1.5f);
    // Not named in the scene either: ResetNumber has to find its number itself, and Digits is the
    // only object with a Text.
    EXPECT_NE(popup->GetComponent<ResetNumber>()->number.Get(), nullptr);
    auto* line = popup->GetComponent<ResetAnimatedLineStartEndPoint>();
    // The two points are written differently on purpose of coverage: StartPoint as an array,
    // EndPoint as an object with x, y and z. Both forms have to give a Vector3.
    EXPECT_EQ(line->StartPoint, (Vector3{1, 2, 3}));
    EXPECT_EQ(line->EndPoint, (Vector3{4, 5, 6}));
    EXPECT_FLOAT_EQ(line->delayToNotifyArrived, 0.25f);
    EXPECT_TRUE(popup->GetComponent<ResetBezierStartEndPoint>()->linear);
    auto* mask = root->FindChild("Popup/Backdrop")->GetComponent<PopupMaskController>();
    // The enum is given by its name, Blur, the same way the ease above is given as OutQuad.
    EXPECT_EQ(mask->mode, PopupMaskController::MaskMode::Blur);
    EXPECT_FLOAT_EQ(mask->_blurDimAlpha, 0.5f);
    EXPECT_NE(mask->_dimImage.Get(), nullptr);
    EXPECT_NE(mask->_blurBg.Get(), nullptr);
    auto* press = root->FindChild("Popup/Close")->GetComponent<ButtonScaleAnimation>();
    EXPECT_FLOAT_EQ(press->pressScale, 0.8f);
    EXPECT_FLOAT_EQ(press->downDuration, 0.1f);
    EXPECT_FLOAT_EQ(press->upDuration, 0.2f);
}

TEST_F(ResetsSceneFileTest, ABadFieldIsRefusedWithItsPlace) {
    // This text is a whole scene with an objects list, registered under a name, whereas kPopup is
    // a single object handed to the LoadScene helper.
    SceneManager::RegisterSceneText("Bad", R"({"objects": [{"name": "Root", "components": [
        {"type": "Zub.UI.PopupMaskController", "fields": {"mode": "Sepia"}}]}]})");
    EXPECT_FALSE(engine->LoadSceneNow("Bad"));
    // The message has to contain the path to the field, and a count of exactly one means the bad
    // value is not reported twice.
    EXPECT_EQ(log.Count(LogType::Error, "/fields/mode"), 1u);
}

}  // namespace
}  // namespace ResetsSceneFileTests
