// What a skeleton draws, against a golden picture: three bones in a chain, each slot's image from one
// atlas, posed half way through an animation that bends the chain and tints its tip.
#include <memory>

#include <gtest/gtest.h>

#include "platform/effects/draw_list_painter.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture2d.h"
#include "platform/skeleton/rig_graphic.h"
#include "platform/skeleton/rig_types.h"
#include "platform/ui/ui_fixture.h"
#include "support/golden_image.h"

namespace RigDrawingTests {

using namespace UiTest;
using namespace Platform::Rigs;

// Renders a small posed arm and compares the picture with a stored one. The skeleton text names
// its images "bar" and "knob"; the test cuts both from one generated atlas and registers them
// under those names before the component initialises. A canvas holds the component, the engine
// plays the animation to its middle, and the painter turns the screen into the bitmap that is
// compared. Display size, frame count, atlas pixels and background colour all shape the picture,
// so changing one calls for a new golden image.
constexpr const char* ARM = R"({
  "bones": [ { "name": "root" },
             { "name": "upper", "parent": "root", "rotation": 90 },
             { "name": "lower", "parent": "upper", "x": 30 },
             { "name": "hand", "parent": "lower", "x": 26 } ],
  "slots": [ { "name": "upper", "bone": "upper", "attachment": "bar" },
             { "name": "lower", "bone": "lower", "attachment": "bar" },
             { "name": "hand", "bone": "hand", "attachment": "knob", "color": [1, 1, 1, 1] } ],
  "skins": { "default": {
      "upper": { "bar": { "image": "bar", "x": 15, "width": 34, "height": 10 } },
      "lower": { "bar": { "image": "bar", "x": 13, "width": 30, "height": 8 } },
      "hand": { "knob": { "image": "knob", "width": 14, "height": 14, "rotation": 45 } } } },
  "animations": { "bend": { "duration": 1,
      "bones": { "upper": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": -60 } ] },
                 "lower": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": -90 } ] } },
      "slots": { "hand": { "color": [ { "time": 0, "color": [1, 1, 1, 1] }, { "time": 1, "color": [1, 0.2, 0.2, 1] } ] } } } }
})";

// An atlas: an orange bar with a darker rim on the left, a white knob square on the right.
Texture2D* Atlas() {
    auto bitmap = std::make_shared<Render::Bitmap>(32, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = bitmap->Row(y) + x * 4;
            // Two tiles of 16 by 16 side by side. Columns 15 and 16 are both rim, since each tile
            // has its own border where they meet.
            const bool rim = x == 0 || x == 15 || y == 0 || y == 15 || (x > 15 && (x == 16 || x == 31));
            if (x < 16) {
                p[0] = rim ? 150 : 250;
                p[1] = rim ? 70 : 150;
                p[2] = rim ? 20 : 40;
            } else {
                p[0] = p[1] = p[2] = rim ? 160 : 255;
            }
            p[3] = 255;
        }
    }
    return Texture2D::FromBitmap(std::move(bitmap), "arm_atlas");
}

class RigDrawingTest : public UiFixture {
  protected:
    RigDrawingTest() {
        RegisterRigTypes();
        // Fixes the size of the painted screen, and with it that of the golden picture.
        ScreenMetrics::ConfigureDisplay(120, 120);
    }
};

TEST_F(RigDrawingTest, AChainOfBonesDrawsItsImagesPosedByTheAnimation) {
    Texture2D* atlas = Atlas();
    for (auto [name, rect] : {std::pair{"bar", Rect{0, 0, 16, 16}}, std::pair{"knob", Rect{16, 0, 16, 16}}}) {
        // The pivot is the middle of each tile; the asset names must match the "image" values in
        // the skeleton.
        engine->Assets().Register(name, Sprite::Create(atlas, rect, {0.5f, 0.5f})->shared_from_this());
    }
    Canvas* canvas = MakeCanvas();
    GameObject* go = Child(canvas->GetGameObject(), "Arm", {10, 10}, {-10, -40});
    auto* rig = go->AddComponent<RigGraphic>();
    rig->SetSkeletonDataAsset(RigData::Load(ARM, "arm"));
    // Set before Initialize, which is what starts this animation.
    rig->Settings().startingAnimation = "bend";
    ASSERT_TRUE(rig->Initialize(true));
    // Half of the one-second animation. Half way between its keys the upper bone has turned -30
    // from its 90 degrees, to 60. The lower one has turned -45 within it and so points at 15, and
    // the hand's green and blue are down to 0.6.
    engine->StepFrames(30, 1.0 / 60);
    Effects::DrawListPainter painter;
    EXPECT_TRUE(TestSupport::MatchesGolden(painter.PaintScreen({30, 30, 36, 255}).ToBitmap(),
                                           "platform/skeleton/golden/bend.png"));
}

}  // namespace RigDrawingTests
