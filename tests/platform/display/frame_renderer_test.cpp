// The frame drawn from the canvases' draw lists: repainting only what changed gives the very pixels a full
// repaint gives, whatever changed, and paints far less; a frame where nothing changed paints nothing.
#include <functional>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "platform/display/frame_renderer.h"
#include "platform/engine/material.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask_2d.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_effect.h"

namespace DisplayTest {
namespace {

// Keeps one renderer alive across changes and checks it against a new one that has to paint
// everything. The constructor builds a small scene and renders it once, so that later calls have a
// previous frame to compare with. Each test then changes the scene, runs Frame to bring the draw
// lists up to date, and only then calls Render. This renderer is separate from the display's own,
// so its dirty area and statistics come from these calls alone.
class FrameRendererTest : public DisplayFixture {
  protected:
    FrameRendererTest() {
        MakeSprite("bg", 40, 30, true, 1);
        MakeSprite("coin", 16, 16, false, 2);
        MakeSprite("panel", 24, 24, false, 3, {8, 8, 8, 8});
        canvas = MakeCanvas("Screen")->GetGameObject();
        auto* bg = Child(canvas, "Background", {160, 120})->AddComponent<Image>();
        bg->SetSprite(engine->Assets().Find<Sprite>("bg"));
        panel = Child(canvas, "Panel", {120, 60}, {0, -20});
        auto* plate = panel->AddComponent<Image>();
        plate->SetSprite(engine->Assets().Find<Sprite>("panel"));
        plate->SetType(Image::Type::Sliced);
        bar = Child(panel, "Bar", {100, 10}, {0, -15})->AddComponent<Image>();
        bar->SetType(Image::Type::Filled);
        bar->SetFillMethod(FillMethod::Horizontal);
        // A quarter of 100 units, so 25 are filled; the tests move this edge.
        bar->SetFillAmount(0.25f);
        bar->SetColor({1, 0.8f, 0.2f, 1});
        coin = Child(canvas, "Coin", {24, 24}, {-50, 30});
        coin->AddComponent<Image>()->SetSprite(engine->Assets().Find<Sprite>("coin"));
        label = Child(panel, "Label", {110, 24}, {0, 8})->AddComponent<Text>();
        label->SetText("Loading 25%");
        label->SetFontSize(14);
        label->SetAlignment(TextAnchor::MiddleCenter);
        Frame();
        // Without this first frame the first change would be painted whole and fail the check for
        // a partial repaint.
        renderer.Render(UiSystem::DrawLists(), 160, 120);
    }

    // Draws the change both ways: this renderer repaints what changed, a new one paints everything.
    // `partial`: less than the whole screen is painted.
    void ExpectSameAsFullRepaint(const std::string& what, bool partial = true) {
        // Render reads the draw lists, so the change has to pass through Frame first. The renderer
        // still holds the picture from the previous call, so stale pixels show up as a difference
        // from the new one.
        Frame();
        const bool painted = renderer.Render(UiSystem::DrawLists(), 160, 120);
        Display::FrameRenderer fresh;
        fresh.Render(UiSystem::DrawLists(), 160, 120);
        EXPECT_TRUE(painted) << what;
        EXPECT_EQ(renderer.Frame().ToBitmap().rgba, fresh.Frame().ToBitmap().rgba) << what;
        if (partial) {
            // The whole screen is 19,200 pixels; a change that falls back to a full repaint fails
            // here even if its picture is right.
            EXPECT_LT(renderer.GetStats().lastPixels, 160 * 120) << what;
        }
    }

    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
    GameObject* coin = nullptr;
    Image* bar = nullptr;
    Text* label = nullptr;
    Display::FrameRenderer renderer;
};

TEST_F(FrameRendererTest, RepaintingWhatChangedGivesTheFullRepaintsPixels) {
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // Declared outside the list because one change sets it and the two after it use it, so those
    // must stay in this order.
    UIEffect* effect = nullptr;
    // The changes add up: each starts from the scene the one before left. The bar goes from 25
    // filled units to 60 and back to 10, so the repaint must both add pixels and bring back the
    // plate underneath.
    const std::vector<Change> changes = {
        {"the bar fills", [&] { bar->SetFillAmount(0.6f); }},
        {"the bar empties again", [&] { bar->SetFillAmount(0.1f); }},
        {"a colour",
         [&] {
             bar->SetColor({0.2f, 0.4f, 1, 1});
         }},
        {"the text", [&] { label->SetText("Loading 60%"); }},
        {"a sprite moves",
         [&] {
             // The coin leaves one place for another that does not overlap it, so both must be
             // repainted: the old one to uncover the background, the new one to show the coin.
             RectOf(coin)->SetAnchoredPosition({40, 35});
         }},
        {"a sprite hides", [&] { coin->SetActive(false); }},
        {"it shows again", [&] { coin->SetActive(true); }},
        {"the grey shader", [&] { bar->SetMaterial(engine->Assets().Find<Material>("UI/Gray")); }},
        {"a mask clips the panel", [&] { panel->AddComponent<RectMask2D>(); }},
        {"a UI effect greys the coin half way",
         [&] {
             effect = coin->AddComponent<UIEffect>();
             effect->SetEffectMode(UIEffect::EffectMode::Grayscale);
             effect->SetEffectFactor(0.5f);
         }},
        {"its factor moves on", [&] { effect->SetEffectFactor(0.9f); }},
        {"a colour fills it",
         [&] {
             effect->SetColorMode(UIEffect::ColorMode::Fill);
             effect->SetEffectColor({0, 0, 1, 1});
             effect->SetColorFactor(0.5f);
         }},
    };
    for (const Change& change : changes) {
        change.apply();
        ExpectSameAsFullRepaint(change.what);
    }
}

TEST_F(FrameRendererTest, ACanvasAddedOrRemovedIsPaintedInOrAway) {
    Canvas* top = MakeCanvas("Dialog", 5);
    // Half transparent, so what lies under it has to be painted again before it is blended on top.
    Child(top->GetGameObject(), "Dim", {60, 40}, {10, 10})->AddComponent<Image>()->SetColor({0, 0, 0, 0.5f});
    ExpectSameAsFullRepaint("a canvas above");
    // Canvases that swap places paint all they cover, here the whole screen.
    top->SetSortingOrder(-1);
    ExpectSameAsFullRepaint("the canvas below", false);
    // By now the canvas lies behind the opaque background and shows no pixel, yet removing it must
    // still count as a repaint, and only a partial one.
    top->GetGameObject()->SetActive(false);
    ExpectSameAsFullRepaint("the canvas gone");
}

TEST_F(FrameRendererTest, OnlyTheChangedBatchesAreaIsPaintedAndAnUnchangedFrameNone) {
    bar->SetFillAmount(0.5f);
    Frame();
    ASSERT_TRUE(renderer.Render(UiSystem::DrawLists(), 160, 120));
    // The bar (100 x 10, with a pixel of margin each side), not the screen.
    const Render::PixelRect bounds = renderer.LastDirty().Bounds();
    // With its margin the bar takes 102 x 12; the limits leave two pixels more each way.
    EXPECT_LE(bounds.width, 104);
    EXPECT_LE(bounds.height, 14);
    Frame();
    // With no change since the last call, Render returns false, and the dirty area is emptied
    // instead of keeping the bar's.
    EXPECT_FALSE(renderer.Render(UiSystem::DrawLists(), 160, 120));
    EXPECT_TRUE(renderer.LastDirty().Empty());
}

TEST_F(FrameRendererTest, ANewScreenSizeIsPaintedWhole) {
    // Width and height are swapped, so the pixel count stays 19,200 and only the shape tells the
    // two sizes apart.
    ScreenMetrics::ConfigureDisplay(120, 160);
    Frame();
    ASSERT_TRUE(renderer.Render(UiSystem::DrawLists(), 120, 160));
    EXPECT_EQ(renderer.Frame().Width(), 120);
    EXPECT_EQ(renderer.GetStats().lastPixels, 120 * 160);
}

}  // namespace
}  // namespace DisplayTest
