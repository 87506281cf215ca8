// What the effects draw, against golden pictures: a trail behind a moving object, particles from a cone,
// a lightning bolt, and a captured screen blurred, painted by the software rasterizer on a small screen.
#include <algorithm>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "platform/effects/captured_image_effect.h"
#include "platform/effects/draw_list_painter.h"
#include "platform/effects/effects_types.h"
#include "platform/effects/lightning_line.h"
#include "platform/effects/particle_system.h"
#include "platform/effects/particle_system_renderer.h"
#include "platform/effects/trail_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_fixture.h"
#include "support/golden_image.h"

namespace EffectsDrawingTests {

using namespace UiTest;
using namespace Platform::Effects;

// A white disc fading out towards its rim, as particle pictures are.
Texture2D* SoftDot() {
    auto bitmap = std::make_shared<Render::Bitmap>(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The centre of 16 pixels lies between the two middle ones, at 7.5, and a distance of
            // 8 counts as 1. Pixel (7, 7) is 0.71 away, which gives d = 0.09 and an alpha of 232;
            // pixel (0, 0) is 10.6 away, which gives d = 1.33.
            const float d = std::hypot(static_cast<float>(x) - 7.5f, static_cast<float>(y) - 7.5f) / 8;
            uint8_t* p = bitmap->Row(y) + x * 4;
            p[0] = p[1] = p[2] = 255;
            // Corner pixels have d above 1, and converting a negative float to uint8_t is
            // undefined, so the clamp must come before the cast.
            p[3] = static_cast<uint8_t>(std::clamp(1 - d, 0.0f, 1.0f) * 255);
        }
    }
    return Texture2D::FromBitmap(std::move(bitmap), "soft_dot");
}

class EffectsDrawingTest : public UiFixture {
  protected:
    EffectsDrawingTest() {
        RegisterEffectsTypes();
        // The tests' positions and sizes are written for a screen of 160 by 120, and the goldens
        // depend on it. It is set before the canvas is made.
        ScreenMetrics::ConfigureDisplay(160, 120);
        canvas = MakeCanvas();
    }

    Render::Bitmap Paint() { return painter.PaintScreen({20, 24, 40, 255}).ToBitmap(); }

    Canvas* canvas;
    DrawListPainter painter;
};

TEST_F(EffectsDrawingTest, ATrailNarrowsAndFadesBehindItsObject) {
    GameObject* comet = Child(canvas->GetGameObject(), "Comet", {4, 4});
    auto* trail = comet->AddComponent<TrailRenderer>();
    trail->SetTime(0.4f);
    trail->SetMinVertexDistance(2);
    trail->SetStartWidth(10);
    trail->SetEndWidth(0);
    trail->SetStartColor({1, 0.6f, 0.1f, 1});
    trail->SetEndColor({0.2f, 0.4f, 1, 0});
    for (int i = 0; i <= 30; ++i) {
        const float t = static_cast<float>(i) / 30;
        // One full sine wave from x = 20 to 140. Each step moves at least 4 units, more than the
        // minimum vertex distance of 2. The 31 frames last about 0.52 s and the trail keeps 0.4 s,
        // so the start of the path has already aged out of the picture.
        comet->GetTransform()->SetPosition({20 + 120 * t, 60 + 35 * std::sin(t * 6.28f), 0});
        Frame();
    }
    EXPECT_TRUE(TestSupport::MatchesGolden(Paint(), "platform/effects/golden/trail.png"));
}

TEST_F(EffectsDrawingTest, ParticlesRiseFromAConeShrinkingAndFading) {
    GameObject* go = Child(canvas->GetGameObject(), "Fountain", {4, 4}, {0, -50});
    // A particle system plays as soon as it awakes, so the object stays inactive until the
    // settings, seed and texture are in place.
    go->SetActive(false);
    auto* system = go->AddComponent<ParticleSystem>();
    auto& main = system->Main();
    main.rateOverTime = 40;
    main.startLifetime = 1.2f;
    main.startSpeed = 80;
    main.startSize = 12;
    main.startColor = {1, 0.85f, 0.3f, 1};
    main.endColor = {1, 0.3f, 0.1f, 0};
    main.endSize = 0.3f;
    main.gravityModifier = 5;
    main.shapeRadius = 6;
    // With an automatic seed the particles would differ from run to run and could not match a
    // golden.
    main.useAutoRandomSeed = false;
    main.randomSeed = 11;
    go->GetComponent<ParticleSystemRenderer>()->SetTexture(SoftDot());
    go->SetActive(true);
    // 45 frames are 0.75 s: at 40 a second about 30 particles are born, and with a lifetime of 1.2
    // s none has died yet.
    engine->StepFrames(45, 1.0 / 60);
    EXPECT_TRUE(TestSupport::MatchesGolden(Paint(), "platform/effects/golden/particles.png"));
}

TEST_F(EffectsDrawingTest, ALightningBoltJoinsItsEnds) {
    GameObject* go = Child(canvas->GetGameObject(), "Bolt", {4, 4});
    auto* line = go->AddComponent<LightningLine>();
    line->SetColor({0.6f, 0.9f, 1, 1});
    line->SetWidth(2);
    // The seed fixes the bolt's shape for the golden. Each generation doubles the segments, so
    // five give 2^5 = 32.
    line->SetSeed(4);
    line->SetGenerations(5);
    line->SetStartPosition({15, 100, 0});
    line->SetEndPosition({145, 20, 0});
    Frame();
    EXPECT_TRUE(TestSupport::MatchesGolden(Paint(), "platform/effects/golden/lightning.png"));
}

TEST_F(EffectsDrawingTest, ACapturedScreenIsShownBlurred) {
    // Squares of four colours, then a full-screen blur image over them.
    const Color colours[] = {{1, 0.2f, 0.2f, 1}, {0.2f, 1, 0.3f, 1}, {0.3f, 0.4f, 1, 1}, {1, 1, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        // Even squares go left and odd ones right, the first two above and the last two below. At
        // 60 by 40 they leave gaps of 20 across and 10 down, where the blur can mix colours with
        // the background.
        Image* image = Child(canvas->GetGameObject(), "Square", {60, 40},
                             {i % 2 == 0 ? -40.0f : 40.0f, i < 2 ? 25.0f : -25.0f})
                           ->AddComponent<Image>();
        image->SetColor(colours[i]);
    }
    auto* blur = Child(canvas->GetGameObject(), "Blur", {160, 120})->AddComponent<CapturedImageEffect>();
    blur->SetDownsample(2);
    blur->SetBlurRadius(3);
    Frame();
    // The capture sits between two frames: the first draws the squares, the second shows the
    // captured texture on the blur image.
    blur->Capture();
    Frame();
    EXPECT_TRUE(TestSupport::MatchesGolden(Paint(), "platform/effects/golden/blur.png"));
}

}  // namespace EffectsDrawingTests
