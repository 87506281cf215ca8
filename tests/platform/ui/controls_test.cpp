// Buttons, toggles, toggle groups and sliders driven by taps and drags from the input source and by code.
#include <cmath>
#include <limits>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/toggle_group.h"
#include "ui_fixture.h"

namespace UiTest {
namespace {

// Drives real controls on one canvas, by pointer events at screen positions and by direct calls,
// and checks their values, their listeners and what they show. Positions on the canvas count from
// its centre, which is (400, 300) on the fixture's screen, so a control without an offset is hit
// there. Events and settings are followed by Frame() wherever layout, input or colours have to
// catch up. Values set from code are compared without one.
class ControlsTest : public UiFixture {
  protected:
    ControlsTest() : canvas(MakeCanvas()) {}

    // The image goes on before the control, so it is already there when the control is added; the
    // tint test relies on the button colouring this image without being told about it.
    template <typename T>
    T* Control(const std::string& name, Vector2 size, Vector2 position = {}) {
        GameObject* go = Child(canvas->GetGameObject(), name, size, position);
        go->AddComponent<Image>();
        return go->AddComponent<T>();
    }

    // Press and release both come before a single frame, so a tap has to register even when no
    // frame separates the two.
    void Tap(Vector2 screen) {
        InputSource::PointerDown(screen);
        InputSource::PointerUp(screen);
        Frame();
    }

    Canvas* canvas;
};

TEST_F(ControlsTest, ATapPressesAButtonUnlessSomethingForbidsIt) {
    auto* button = Control<Button>("Ok", {100, 40});
    int clicks = 0;
    button->OnClick().Add([&clicks] { ++clicks; });
    // Lays the button out before the first tap; it then covers x 350 to 450 and y 280 to 320,
    // which puts (400, 250) 30 pixels below it.
    Frame();
    Tap({400, 300});
    EXPECT_EQ(clicks, 1);
    Tap({400, 250});  // beside it
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(false);
    Tap({400, 300});
    // Switched back on before the group is added, so that the next refusal can come only from the
    // group.
    button->SetInteractable(true);
    auto* group = canvas->GetGameObject()->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    Tap({400, 300});
    // A click from code obeys the group as well and reports the refusal in its result.
    EXPECT_FALSE(button->Click());
    EXPECT_EQ(clicks, 1);
    group->SetInteractable(true);
    Tap({400, 300});
    EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, AButtonTintsItsGraphicByItsState) {
    auto* button = Control<Button>("Ok", {100, 40});
    ColorBlock colors = button->Colors();
    // Without a fade the new tint is complete after one frame; otherwise the exact colours below
    // would depend on the frame time.
    colors.fadeDuration = 0;
    colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    colors.disabledColor = {1, 1, 1, 0.25f};
    button->SetColors(colors);
    auto* graphic = button->GetComponent<Image>();
    Frame();
    InputSource::PointerDown({400, 300});
    Frame();
    EXPECT_EQ(button->CurrentSelectionState(), Selectable::SelectionState::Pressed);
    // The tint reaches the vertices as bytes: 0.5 * 255 = 127.5, rounded to 128. The disabled
    // alpha further down is 0.25 * 255 = 63.75, rounded to 64.
    EXPECT_EQ(canvas->GetDrawList().vertices[0].color, (Color32{128, 128, 128, 255}));
    InputSource::PointerUp({400, 300});
    Frame();
    EXPECT_EQ(button->CurrentSelectionState(), Selectable::SelectionState::Normal);
    EXPECT_EQ(graphic->RendererColor(), Color::White());
    // A canvas group that forbids interaction shows the disabled colour from the next frame on.
    canvas->GetGameObject()->AddComponent<CanvasGroup>()->SetInteractable(false);
    Frame();
    EXPECT_EQ(button->CurrentSelectionState(), Selectable::SelectionState::Disabled);
    EXPECT_EQ(canvas->GetDrawList().vertices[0].color.a, 64);
    // The graphic's own colour was never touched.
    EXPECT_EQ(graphic->GetColor(), Color::White());
}

TEST_F(ControlsTest, ATapTogglesAndAGroupKeepsOneOn) {
    GameObject* groupObject = Child(canvas->GetGameObject(), "Tabs", {300, 100});
    auto* group = groupObject->AddComponent<ToggleGroup>();
    std::vector<Toggle*> tabs;
    std::vector<int> changes(3, 0);
    for (int i = 0; i < 3; ++i) {
        // The tabs sit side by side, 100 wide, at x 250, 350 and 450 on screen, so a tap at (400,
        // 300) lands in the middle of the second one.
        auto* tab = Control<Toggle>("Tab" + std::to_string(i), {100, 100}, {-100.0f + 100.0f * i, 0});
        GameObject* check = Child(tab->GetGameObject(), "Check", {20, 20});
        tab->SetCheckGraphic(check->AddComponent<Image>());
        tab->SetGroup(group);
        // Listening before the first frame means that the group switching its first tab on is
        // counted too.
        tab->OnValueChanged().Add([&changes, i](bool) { ++changes[static_cast<size_t>(i)]; });
        tabs.push_back(tab);
    }
    Frame();
    // The group starts with one on: the first.
    EXPECT_TRUE(tabs[0]->IsOn());
    EXPECT_FLOAT_EQ(tabs[1]->CheckGraphic()->RendererAlpha(), 0);
    Tap({400, 300});
    EXPECT_FALSE(tabs[0]->IsOn());
    EXPECT_TRUE(tabs[1]->IsOn());
    // The first tab changed twice, on at the start and off by the tap; the second went on once.
    EXPECT_EQ(changes, (std::vector<int>{2, 1, 0}));
    // Tapping the one that is on changes nothing: the last one on stays on.
    Tap({400, 300});
    EXPECT_TRUE(tabs[1]->IsOn());
    EXPECT_EQ(changes[1], 1);
    // Only with this allowed can a tap switch off the last tab and leave the group with none on.
    group->SetAllowSwitchOff(true);
    Tap({400, 300});
    EXPECT_FALSE(group->AnyTogglesOn());
    // Without notifying, nobody hears of it.
    tabs[2]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(changes[2], 0);
    // The silent change skips the listeners but still reaches the group.
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{tabs[2]}));
}

TEST_F(ControlsTest, ASliderKeepsItsValueInRangeAndShowsIt) {
    auto* slider = Control<Slider>("Volume", {200, 20});
    GameObject* area = Child(slider->GetGameObject(), "Fill Area", {0, 0});
    RectOf(area)->SetAnchorMin({0, 0});
    RectOf(area)->SetAnchorMax({1, 1});
    GameObject* fill = Child(area, "Fill", {0, 0});
    slider->SetFillRect(RectOf(fill));
    slider->SetMinValue(10);
    slider->SetMaxValue(20);
    std::vector<float> heard;
    // Added after the range is set, so the list holds only what the SetValue calls below cause.
    slider->OnValueChanged().Add([&heard](float v) { heard.push_back(v); });
    struct Case {
        float set;
        bool whole;
        float value;
    };
    // With a range of 10 to 20, 50 and -1 end at the limits, and 12.6 becomes 13 once whole
    // numbers are on.
    const std::vector<Case> cases = {
        {12.5f, false, 12.5f}, {50, false, 20}, {-1, false, 10}, {12.6f, true, 13}};
    for (const Case& c : cases) {
        slider->SetWholeNumbers(c.whole);
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->Value(), c.value) << c.set;
    }
    // (13 - 10) / (20 - 10) = 0.3, which is also where the fill's far anchor goes.
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.3f);
    EXPECT_FLOAT_EQ(RectOf(fill)->AnchorMax().x, 0.3f);
    // NaN compares false with both limits, so a plain clamp could let it through; here the value
    // stays at 13 and one error is logged.
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(slider->Value(), 13);
    EXPECT_EQ(log.Count(LogType::Error, "Slider 'Canvas/Volume'"), 1u);
    // Reversed, the fill grows from the other end.
    slider->SetDirection(Slider::Direction::RightToLeft);
    // The fill now runs from 1 - 0.3 = 0.7 to the right end.
    EXPECT_FLOAT_EQ(RectOf(fill)->AnchorMin().x, 0.7f);
    EXPECT_FLOAT_EQ(RectOf(fill)->AnchorMax().x, 1);
    // Neither the refused NaN nor the change of direction was announced.
    EXPECT_EQ(heard, (std::vector<float>{12.5f, 20, 10, 13}));
}

TEST_F(ControlsTest, PressingAndDraggingMoveASliderToThePointer) {
    auto* slider = Control<Slider>("Volume", {200, 20});
    GameObject* area = Child(slider->GetGameObject(), "Handle Area", {0, 0});
    RectOf(area)->SetAnchorMin({0, 0});
    RectOf(area)->SetAnchorMax({1, 1});
    GameObject* handle = Child(area, "Handle", {20, 20});
    slider->SetHandleRect(RectOf(handle));
    // The range is 0 to 1 here, so whole numbers would leave just the two ends to stop at.
    slider->SetWholeNumbers(false);
    Frame();
    // The slider spans x 300 to 500 on screen.
    InputSource::PointerDown({350, 300});
    Frame();
    // (350 - 300) / 200 = 0.25. The handle stood at x 300, away from the press, so the slider
    // jumps to the pointer.
    EXPECT_NEAR(slider->Value(), 0.25f, 1e-5);
    EXPECT_FLOAT_EQ(RectOf(handle)->AnchorMin().x, 0.25f);
    InputSource::PointerMove({450, 310});
    Frame();
    EXPECT_NEAR(slider->Value(), 0.75f, 1e-5);
    InputSource::PointerMove({900, 310});
    Frame();
    // The pointer is far past the right end, but the drag goes on and the value stops at its
    // maximum.
    EXPECT_FLOAT_EQ(slider->Value(), 1);
    InputSource::PointerUp({900, 310});
    Frame();
    // A press on the handle keeps the handle under the finger where it caught it.
    InputSource::PointerDown({495, 300});
    InputSource::PointerMove({395, 300});
    Frame();
    // The handle's centre was at x 500 and was caught 5 pixels to the left of it. Keeping that
    // distance puts the centre at 400, giving 0.5; following the bare pointer would give 0.475.
    EXPECT_NEAR(slider->Value(), 0.5f, 1e-5);
    InputSource::PointerUp({395, 300});
    slider->SetInteractable(false);
    InputSource::PointerDown({300, 300});
    Frame();
    // A press at the left end would have given 0 if the slider still reacted.
    EXPECT_NEAR(slider->Value(), 0.5f, 1e-5);
}

}  // namespace
}  // namespace UiTest
