// The interface shortcuts: fades of graphics and canvas groups, rectangles' anchored positions and sizes,
// and texts, each dying with the component it animates.
#include <gtest/gtest.h>

#include "platform/tween/ui_tween_shortcuts.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_effect.h"
#include "platform/ui/ui_fixture.h"

using namespace Platform::Motion;

namespace UiTest {
namespace {

class UiTweenShortcutsTest : public UiFixture {
  protected:
    // The canvas is made once the base fixture is complete, and the tests hang their objects under
    // it.
    UiTweenShortcutsTest() : canvas(MakeCanvas()) {}
    void Frames(int count) { engine->StepFrames(count, 0.25); }

    Canvas* canvas;
};

TEST_F(UiTweenShortcutsTest, FadesChangeOnlyTheAlpha) {
    Image* image = Child(canvas->GetGameObject(), "Box", {10, 10})->AddComponent<Image>();
    // Unequal colour channels, so that a fade touching more than the alpha would show.
    image->SetColor({1, 0.5f, 0, 1});
    auto* group = Child(canvas->GetGameObject(), "Group", {10, 10})->AddComponent<CanvasGroup>();
    UiTweenShortcuts::TweenFade(image, 0, 1).SetEase(Ease::Linear);
    UiTweenShortcuts::TweenFade(group, 0.5f, 1).SetEase(Ease::Linear);
    // Half of each fade: the image's alpha goes from 1 to 0 and stands at 0.5, the group's from 1
    // to 0.5 and stands at 0.75.
    Frames(2);
    EXPECT_EQ(image->GetColor(), (Color{1, 0.5f, 0, 0.5f}));
    EXPECT_FLOAT_EQ(group->Alpha(), 0.75f);
    // Runs beside the second half of the image's fade, and both end in the same frame. The fade
    // writes alpha 0 and this tween then writes 1, so the final alpha shows which came last.
    UiTweenShortcuts::TweenColor(image, {0, 0, 1, 1}, 0.5f).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_EQ(image->GetColor(), (Color{0, 0, 1, 1}));  // the later tween wrote last
}

TEST_F(UiTweenShortcutsTest, RectanglesMoveAndResizeByTheirAnchoredValues) {
    RectTransform* rect = RectOf(Child(canvas->GetGameObject(), "Panel", {100, 50}, {10, 20}));
    UiTweenShortcuts::TweenAnchorPosY(rect, 120, 1).SetEase(Ease::Linear);
    UiTweenShortcuts::TweenSizeDelta(rect, {200, 150}, 1).SetEase(Ease::Linear);
    // Halfway, y is between 20 and 120 at 70 while x keeps its 10, and the size is between (100,
    // 50) and (200, 150) at (150, 100).
    Frames(2);
    EXPECT_EQ(rect->AnchoredPosition(), (Vector2{10, 70}));
    EXPECT_EQ(rect->SizeDelta(), (Vector2{150, 100}));
    // The earlier y tween is still on its way to 120 and ends in the same frame; this one was
    // started later, so its 0 stands.
    UiTweenShortcuts::TweenAnchorPos(rect, {0, 0}, 0.5f);
    Frames(2);
    EXPECT_EQ(rect->AnchoredPosition(), (Vector2{0, 0}));
}

TEST_F(UiTweenShortcutsTest, TextsRollCharacterByCharacterAndPercentagesAreWrittenSo) {
    Text* text = Child(canvas->GetGameObject(), "Label", {100, 20})->AddComponent<Text>();
    text->SetText("0000");
    UiTweenShortcuts::TweenText(text, "WINS", 1).SetEase(Ease::Linear);
    // Half the time replaces half of the four characters, from the left; the rest keep the old
    // text.
    Frames(2);
    EXPECT_EQ(text->GetText(), "WI00");
    Frames(2);
    EXPECT_EQ(text->GetText(), "WINS");
    // The number is written as it stands, with a percent sign added: 12.5 is not treated as a
    // fraction to multiply by 100. One frame covers the whole duration.
    UiTweenShortcuts::TweenPercentText(text, 12.5f, 0.25f);
    Frames(1);
    EXPECT_EQ(text->GetText(), "12.5%");
}

TEST_F(UiTweenShortcutsTest, UiEffectsFadeTheirFactorsAndColour) {
    GameObject* box = Child(canvas->GetGameObject(), "Box", {10, 10});
    box->AddComponent<Image>();
    auto* effect = box->AddComponent<UIEffect>();
    UiTweenShortcuts::TweenEffectFactor(effect, 0, 1).SetEase(Ease::Linear);
    UiTweenShortcuts::TweenColorFactor(effect, 1, 1).SetEase(Ease::Linear);
    UiTweenShortcuts::TweenEffectColor(effect, {0, 0, 0, 1}, 1).SetEase(Ease::Linear);
    // The tweens start from the effect's initial values: a quarter of the way, the effect factor
    // has gone from 1 to 0.75, the colour factor from 0 to 0.25, and the colour from white towards
    // black.
    Frames(1);
    EXPECT_FLOAT_EQ(effect->EffectFactor(), 0.75f);
    EXPECT_FLOAT_EQ(effect->ColorFactor(), 0.25f);
    EXPECT_EQ(effect->EffectColor(), (Color{0.75f, 0.75f, 0.75f, 1}));
}

TEST_F(UiTweenShortcutsTest, AFadeDiesWithItsGraphic) {
    GameObject* box = Child(canvas->GetGameObject(), "Box", {10, 10});
    Image* image = box->AddComponent<Image>();
    Tweener fade = UiTweenShortcuts::TweenFade(image, 0, 1);
    Frames(1);
    // Destruction takes effect at the end of a frame, so one more frame has to pass before the
    // handle is checked.
    Object::Destroy(box);
    Frames(1);
    EXPECT_FALSE(fade.IsActive());
    Frames(4);  // nothing writes to the freed image (the sanitizer build watches)
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
    // The cast picks the graphic overload, as canvas groups have a fade of the same name. With no
    // graphic, the handle returned is inactive.
    EXPECT_FALSE(UiTweenShortcuts::TweenFade(static_cast<Graphic*>(nullptr), 0, 1).IsActive());
}

}  // namespace
}  // namespace UiTest
