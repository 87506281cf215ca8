// The ripple image effects on a camera: the gradient baked from the waveform, drops falling on the
// manual clock (the full effect turning itself off after its interval, the simple one playing one ripple
// per activation), the shader values they write, the frame really seen through the water, and what bad
// values, a missing camera or a missing shader do.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/display/display_fixture.h"
#include "platform/ui/image.h"
#include "support/golden_image.h"
#include "widgets/behaviours/ripple_effect.h"
#include "widgets/behaviours/ripple_shaders.h"
#include "widgets/behaviours/simple_ripple_effect_controller.h"
#include "widgets/widget_types.h"

namespace RippleEffectTests {
namespace {

using namespace Platform;
using namespace Platform::UI;

// Runs the ripple effects on a small real screen and checks their timing, their material values
// and the resulting pixels. Time moves only through Step, in frames of 1/120 s, so ages and
// durations can be computed as a number of frames times FRAME. The picture is compared at two
// stages: Drawn is the renderer's own frame, Shown is what reaches the screen after the effects.
// The last test leaves out camera and component and calls the shader pass directly. The shaders
// are registered globally, so a test that removes them relies on the fixture to put them back.
constexpr double FRAME = 1.0 / 120.0;
// Every ordered comparison with NaN is false, so a check such as interval > 0 rejects it, while
// interval <= 0 would let it through.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// A 160 x 120 screen (aspect 4:3) showing a checkerboard of 20-pixel squares, drawn for real.
class RippleTest : public DisplayTest::DisplayFixture {
  protected:
    RippleTest() {
        Framework::Widgets::RegisterWidgetTypes();
        Canvas* canvas = MakeCanvas();
        for (int row = 0; row < 6; ++row) {
            for (int column = 0; column < 8; ++column) {
                // Positions are cell centres measured from the middle of the canvas. Column 0 is
                // at -70 and column 7 at 70, so with 10 pixels to either side the eight cells
                // cover -80 to 80, the full 160. The six rows cover -60 to 60 the same way.
                GameObject* cell = Child(canvas->GetGameObject(), "Cell", {20, 20},
                                         {-70.0f + 20.0f * column, -50.0f + 20.0f * row});
                const bool light = (row + column) % 2 == 0;
                cell->AddComponent<Image>()->SetColor(light ? Color{0.9f, 0.85f, 0.3f, 1}
                                                            : Color{0.1f, 0.3f, 0.6f, 1});
            }
        }
        cameraObject = GameObject::Create("Main Camera");
        camera = cameraObject->AddComponent<Camera>();
        Step();
    }
    // Puts the shaders back after the test that unregisters them; otherwise the tests that follow
    // would get effects without a material.
    ~RippleTest() override { RippleShaders::Register(); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine->Step(FRAME);
        }
    }
    // The drawn frame and what is shown for it.
    Render::Bitmap Drawn() {
        display->DrawNow();
        return display->Renderer().Frame().ToBitmap();
    }
    Render::Bitmap Shown() {
        display->DrawNow();
        return display->Shown().ToBitmap();
    }
    // Counts the pixels whose red, green and blue differences add up to more than 6, so small
    // rounding does not count: differences of 2, 2 and 2 are equal enough, 3, 2 and 2 are not.
    // Alpha is ignored. Both bitmaps must have the same size, because the loop is bounded by the
    // first alone.
    static int Differing(const Render::Bitmap& a, const Render::Bitmap& b) {
        int n = 0;
        for (size_t i = 0; i < a.rgba.size(); i += 4) {
            n += std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
                             std::abs(a.rgba[i + 2] - b.rgba[i + 2]) >
                         6
                     ? 1
                     : 0;
        }
        return n;
    }

    GameObject* cameraObject;
    Camera* camera;
};

TEST_F(RippleTest, TheGradientHoldsTheWaveformAndTheMaterialTheShadersValues) {
    auto* ripple = cameraObject->AddComponent<RippleEffect>();
    EXPECT_FALSE(ripple->Enabled());  // waits to be enabled
    Texture2D* gradient = ripple->GradientTexture();
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->Width(), 2048);
    EXPECT_EQ(gradient->Height(), 1);
    EXPECT_EQ(gradient->GetWrapMode(), TextureWrapMode::Clamp);
    EXPECT_EQ(gradient->GetFilterMode(), FilterMode::Bilinear);
    const AnimationCurve& curve = ripple->waveform;
    // Texel i holds the curve at i / 2048, so the last one, 2047, stands for 0.9995 and not for 1.
    for (int i : {0, 102, 500, 1024, 2047}) {
        const Color pixel = gradient->GetPixel(i, 0);
        // The curve is stored in bytes, so a value may be off by half a step, 0.5 / 255 or about
        // 0.002, plus a little float error.
        EXPECT_NEAR(pixel.a, curve.Evaluate(i / 2048.0f), 0.5f / 255 + 1e-6f) << i;
        EXPECT_FLOAT_EQ(pixel.r, pixel.a);
    }
    EXPECT_NEAR(gradient->GetPixel(102, 0).a, 1.0f, 0.01f);  // the crest near 0.05
    Material* material = ripple->GetMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetShader()->Name(), "Nerith/PostProcess/Ripple Effect");
    EXPECT_EQ(material->GetTexture("_GradTex"), gradient);
    // The aspect is 160 / 120 = 1.333. The shader values use it to measure x in screen heights,
    // which keeps the rings round.
    const float a = 160.0f / 120.0f;
    const Vector4 params1 = material->GetVector("_Params1");
    EXPECT_FLOAT_EQ(params1.x, a);
    // The material holds the inverse of the wave speed: 1 / 1.25 = 0.8.
    EXPECT_FLOAT_EQ(params1.z, 1 / 1.25f);
    const Vector4 params2 = material->GetVector("_Params2");
    EXPECT_FLOAT_EQ(params2.y, 1 / a);
    EXPECT_FLOAT_EQ(params2.z, 0.5f);
    EXPECT_FLOAT_EQ(params2.w, 0.7f);
    EXPECT_FLOAT_EQ(material->GetVector("_Drop1").z, 1000);  // an old, finished drop
    EXPECT_FLOAT_EQ(material->GetColor("_Reflection").g, 0.5f);
}

TEST_F(RippleTest, GradientValuesOutsideTheByteRangeAreClampedBeforeRounding) {
    auto* ripple = cameraObject->AddComponent<RippleEffect>();
    // The first key lies below 0 and the middle one above 1. Scaled to bytes they would be -102
    // and 433.5, neither of which fits, so without the clamp the texels could wrap to unrelated
    // values.
    ripple->SetWaveform({{0, -0.4f}, {0.5f, 1.7f}, {1, 0.5f}});
    Texture2D* gradient = ripple->GradientTexture();
    EXPECT_EQ(gradient->GetPixel(0, 0).a, 0.0f);
    // Texel 1024 is at 1024 / 2048 = 0.5, exactly on the key of 1.7.
    EXPECT_EQ(gradient->GetPixel(1024, 0).a, 1.0f);
    // After a new waveform the material must refer to the gradient that holds it, not to an
    // earlier one.
    EXPECT_EQ(ripple->GetMaterial()->GetTexture("_GradTex"), gradient);
}

// How long an enabled effect runs, by its interval: a positive one ends it after the interval with a
// second drop, none (or a value that is no positive number) leaves it running.
TEST_F(RippleTest, AnEnabledEffectRunsItsIntervalThenStopsOrRunsOnWithoutOne) {
    struct Case {
        float interval;
        bool stops;
    };
    // Zero, a negative number and NaN must all behave as no interval at all.
    for (const Case c : {Case{0.5f, true}, Case{0, false}, Case{-1, false}, Case{NaN, false}}) {
        SCOPED_TRACE(c.interval);
        GameObject* go = GameObject::Create("Camera " + std::to_string(c.interval));
        go->AddComponent<Camera>();
        auto* ripple = go->AddComponent<RippleEffect>();
        ripple->dropInterval = c.interval;
        ripple->SetEnabled(true);
        EXPECT_FLOAT_EQ(ripple->Droplets()[0].time, 0);  // the first drop falls when enabled
        int frames = 0;
        // The limit of 240 frames, or 2 s, ends the loop for the cases in which the effect never
        // turns itself off.
        while (ripple->Enabled() && frames < 240) {
            Step();
            ++frames;
        }
        if (!c.stops) {
            EXPECT_TRUE(ripple->Enabled());
            EXPECT_NEAR(ripple->Droplets()[0].time, 2.0, 1e-3);
            // Only the drop of enabling has fallen: it took slot 0, so slot 1 is next.
            EXPECT_EQ(ripple->NextDrop(), 1);
            Object::Destroy(go);
            continue;
        }
        // 0.5 s is 60 frames. Two frames of slack allow for the sum of many rounded steps crossing
        // the interval a little late.
        EXPECT_NEAR(frames * FRAME, 0.5, 2 * FRAME);
        const auto& drops = ripple->Droplets();
        EXPECT_NEAR(drops[0].time, frames * FRAME, 1e-4);
        // A drop that falls during an update is already moved on by that same frame, so its age is
        // one FRAME and not 0.
        EXPECT_NEAR(drops[1].time, FRAME, 1e-4);  // the second drop, this frame
        EXPECT_GT(drops[2].time, 1000);           // still the old drop
        EXPECT_FLOAT_EQ(drops[1].position.y, 0.45f);
        const Vector4 drop2 = ripple->GetMaterial()->GetVector("_Drop2");
        // The x of a drop is stored times the aspect, 0.5 * 1.333 = 0.667, and z is its age in
        // seconds.
        EXPECT_NEAR(drop2.x, 0.5f * 160 / 120, 1e-5);
        EXPECT_NEAR(drop2.z, FRAME, 1e-4);
        Object::Destroy(go);
    }
}

TEST_F(RippleTest, ATinyIntervalLetsAtMostThreeDropsFallInAFrame) {
    auto* ripple = cameraObject->AddComponent<RippleEffect>();
    // A frame of 0.00833 s holds about 8.3 million such intervals. Without a limit the update
    // would loop once for each of them.
    ripple->dropInterval = 1e-9f;  // millions of drops owed each frame
    ripple->SetEnabled(true);
    Step();
    // All three slots have the age of one frame, so the drop of enabling in slot 0 was replaced as
    // well.
    for (const Droplet& d : ripple->Droplets()) {
        EXPECT_NEAR(d.time, FRAME, 1e-5);
    }
    EXPECT_FALSE(ripple->Enabled());
    // Slots are used in a ring: enabling fills 0, then the frame fills 1, 2 and 0 again, which
    // leaves 1 as the next.
    EXPECT_EQ(ripple->NextDrop(), 1);  // the one of enabling, then three
}

TEST_F(RippleTest, AWaveThatCannotMoveOrAnEffectWithoutCameraKeepsTheShadersValues) {
    for (const float speed : {0.0f, -2.0f, NaN, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(speed);
        auto* ripple = cameraObject->AddComponent<RippleEffect>();
        // The speed is changed after the component was made, so the material already holds values
        // from the default speed. A speed with no usable inverse must leave these alone, since 1 /
        // 0 would put infinity into the shader.
        ripple->waveSpeed = speed;
        ripple->SetEnabled(true);
        Step(3);
        const Vector4 params1 = ripple->GetMaterial()->GetVector("_Params1");
        EXPECT_FLOAT_EQ(params1.z, 1 / 1.25f);  // as made, with the speed it had then
        EXPECT_FLOAT_EQ(ripple->GetMaterial()->GetVector("_Drop1").z, 1000);
        // Destroyed at once, so that the next pass adds its effect to a camera without an old one.
        Object::DestroyImmediate(ripple);
    }
    auto* loose = GameObject::Create("No camera")->AddComponent<RippleEffect>();
    loose->SetEnabled(true);
    // 70 frames are 0.58 s, long enough for the default interval to run out. The effect keeps time
    // and turns itself off even without a camera.
    Step(70);
    EXPECT_FALSE(loose->Enabled());
    // Without a camera there is no aspect to scale by, so the drops were never written, and this
    // is not logged as an error.
    EXPECT_FALSE(loose->GetMaterial()->HasProperty("_Drop1"));
    EXPECT_TRUE(log.Messages(LogType::Error).empty());
}

TEST_F(RippleTest, WithoutItsShaderTheImageIsShownUnchanged) {
    // Has to come before the component is added, because the missing shader is reported and the
    // material is left null when the effect is made.
    RippleShaders::Unregister();
    auto* ripple = cameraObject->AddComponent<RippleEffect>();
    EXPECT_EQ(ripple->GetMaterial(), nullptr);
    EXPECT_EQ(
        log.Count(LogType::Error,
                  "RippleEffect: no shader 'Nerith/PostProcess/Ripple Effect'; the image is shown unchanged"),
        1u);
    auto* simple = GameObject::Create("Other")->AddComponent<SimpleRippleEffectController>();
    EXPECT_EQ(simple->GetMaterial(), nullptr);
    ripple->SetEnabled(true);
    Step(10);
    EXPECT_TRUE(ripple->Enabled());
    EXPECT_EQ(Differing(Drawn(), Shown()), 0);
    // The pixels are equal but the buffer is another one: an enabled effect without a material
    // still passes the frame on as a copy.
    EXPECT_TRUE(display->Shown().Width() == 160 && &display->Shown() != &display->Renderer().Frame());
}

// The water bends the checkerboard in a ring around the drop and leaves the rest as drawn.
TEST_F(RippleTest, TheFrameIsSeenThroughTheWater) {
    auto* ripple = cameraObject->AddComponent<RippleEffect>();
    // With no interval the effect stays on for the whole test and no second drop disturbs the
    // single ring.
    ripple->dropInterval = 0;
    ripple->RipplePoint = {0.5f, 0.5f};
    const Render::Bitmap calm = Drawn();
    EXPECT_EQ(Differing(calm, Shown()), 0);  // disabled: the frame itself
    // While the effect is disabled the renderer's frame is shown directly, without a copy.
    EXPECT_EQ(&display->Shown(), &display->Renderer().Frame());
    ripple->SetEnabled(true);
    Step(36);  // 0.3 s: the wave is 0.375 of the height out
    const Render::Bitmap shown = Shown();
    // The screen has 19200 pixels, so 500 is a low bound that only proves a visible ring. The
    // exact picture is left to the golden image below.
    EXPECT_GT(Differing(calm, shown), 500);
    // Far beyond the wave (a corner) and at its calm centre nothing moved.
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{157, 117}}) {
        // Four bytes per pixel. Both points are about 0.8 of the screen height away from the drop,
        // well outside the wave, so they must match byte for byte, alpha included.
        const uint8_t* a = calm.Row(y) + x * 4;
        const uint8_t* b = shown.Row(y) + x * 4;
        EXPECT_EQ(std::vector<uint8_t>(a, a + 4), std::vector<uint8_t>(b, b + 4)) << x << "," << y;
    }
    EXPECT_TRUE(TestSupport::MatchesGolden(shown, "widgets/golden/ripple.png", {6, 40}));
}

TEST_F(RippleTest, TheSimpleRipplePlaysOncePerActivationFromItsStart) {
    auto* simple = cameraObject->AddComponent<SimpleRippleEffectController>();
    EXPECT_FALSE(simple->Enabled());
    EXPECT_TRUE(simple->IsFinished());
    EXPECT_EQ(simple->GetMaterial()->GetShader()->Name(), "Nerith/PostProcess/Simple Ripple Effect");
    // Turned off beforehand to show that Activate switches the camera on as well.
    camera->SetEnabled(false);
    const size_t routinesBefore = engine->RoutineCount();
    simple->Activate({0.25f, 0.75f});
    // Activate enables the component, and being enabled starts a ripple too. The count shows that
    // the two together leave one routine running.
    EXPECT_EQ(engine->RoutineCount(), routinesBefore + 1);  // one ripple, not one per way of starting
    EXPECT_TRUE(camera->Enabled());
    EXPECT_TRUE(simple->Enabled());
    EXPECT_FALSE(simple->IsFinished());
    Step(30);
    Material* m = simple->GetMaterial();
    const float a = 160.0f / 120.0f;
    Vector4 drop = m->GetVector("_Drop");
    EXPECT_NEAR(drop.x, 0.25f * a, 1e-5);
    EXPECT_NEAR(drop.y, 0.75f, 1e-5);
    EXPECT_NEAR(m->GetVector("_Params1").z, 1.0f, 1e-6);
    EXPECT_NEAR(m->GetVector("_Params2").z, 0.05f, 1e-6);
    // After 30 frames the drop is about 0.25 s old. The age is kept to show that the second
    // Activate really starts over.
    const float later = drop.z;
    EXPECT_GT(later, 0.2f);
    simple->Activate();  // again: from the start, at RipplePoint
    // The new ripple replaces the running one. If the old routine stayed, both would write _Drop
    // in turn.
    EXPECT_EQ(engine->RoutineCount(), routinesBefore + 1);
    drop = m->GetVector("_Drop");
    // 0.02 s is a little over two frames, so this holds only if the age was set back.
    EXPECT_LT(drop.z, 0.02f);
    EXPECT_NEAR(drop.x, 0.5f * a, 1e-5);
    int frames = 0;
    while (!simple->IsFinished() && frames < 200) {
        Step();
        ++frames;
    }
    // One ripple lasts 1 s, which is 120 frames; the limit of 200 above only keeps a failure from
    // looping forever.
    EXPECT_NEAR(frames * FRAME, 1.0, 2 * FRAME);
    EXPECT_FALSE(simple->Enabled());
    EXPECT_TRUE(camera->Enabled());  // the camera stays
    EXPECT_EQ(engine->RoutineCount(), routinesBefore);
}

TEST_F(RippleTest, TheSimpleRippleStopsWhenDeactivatedOrDisabled) {
    auto* simple = cameraObject->AddComponent<SimpleRippleEffectController>();
    simple->Activate();
    Step(5);
    simple->Deactiavte();
    EXPECT_TRUE(simple->IsFinished());
    EXPECT_FALSE(simple->Enabled());
    // Stopping by hand turns the camera off too, unlike a ripple that runs to its end and leaves
    // it on.
    EXPECT_FALSE(camera->Enabled());
    simple->Activate();
    Step(5);
    simple->SetEnabled(false);
    EXPECT_TRUE(simple->IsFinished());
    // The age is read after disabling and compared five frames later: a routine still running
    // would have moved it on.
    const float stopped = simple->GetMaterial()->GetVector("_Drop").z;
    Step(5);
    EXPECT_FLOAT_EQ(simple->GetMaterial()->GetVector("_Drop").z, stopped);
    simple->SetEnabled(true);  // being enabled plays a ripple too
    EXPECT_FALSE(simple->IsFinished());
}

TEST_F(RippleTest, TheSimpleRippleWithBadValuesEndsOrKeepsTheShadersValues) {
    struct Case {
        float interval;
        float speed;
        bool writes;
    };
    // The first two cases have a bad interval, which ends the ripple, the other three a bad speed,
    // which only keeps values from being written.
    for (const Case c : {Case{NaN, 1, false}, Case{-1, 1, false}, Case{1, 0, false}, Case{1, NaN, false},
                         Case{1, -3, false}}) {
        SCOPED_TRACE(std::to_string(c.interval) + " " + std::to_string(c.speed));
        auto* simple = GameObject::Create("Ripple")->AddComponent<SimpleRippleEffectController>();
        simple->DropInterval = c.interval;
        simple->WaveSpeed = c.speed;
        simple->Activate();
        Step(3);
        EXPECT_EQ(simple->GetMaterial()->HasProperty("_Drop"), c.writes);
        // Written as a negation so that NaN is included: NaN > 0 is false, and so is NaN <= 0.
        if (!(c.interval > 0)) {
            EXPECT_TRUE(simple->IsFinished());
            EXPECT_FALSE(simple->Enabled());
        }
        Object::Destroy(simple->GetGameObject());
    }
    EXPECT_TRUE(log.Messages(LogType::Error).empty());
}

TEST_F(RippleTest, TheShaderPassCopiesWhatItCannotDrawThrough) {
    Render::Framebuffer frame(8, 6);
    frame.Clear({40, 80, 120, 255});
    RippleShaders::Parameters p;
    p.dropCount = 3;
    p.drops[0] = {0.5f, 0.5f, 0.1f, 0};
    p.params1 = {1, 1, 1, 0};
    p.params2 = {1, 1, 0.5f, 0.7f};
    p.reflection = {0.5f, 0.5f, 0.5f, 1};
    // Left without a size, so Render has to give the output the size of the input, even when it
    // only copies.
    Render::Framebuffer out;
    RippleShaders::Render(p, frame, out);  // no gradient: calm water
    EXPECT_EQ(out.ToBitmap().rgba, frame.ToBitmap().rgba);
    Render::Bitmap flat(2048, 1);
    p.gradient = &flat;
    // One bad value is NaN in x, the other a negative z, the place of the inverse wave speed. The
    // gradient is set by now, so a missing one is no longer the reason for the copy.
    for (const Vector4 bad : {Vector4{NaN, 1, 1, 0}, Vector4{1, 1, -1, 0}}) {
        p.params1 = bad;
        // A new output for each pass, so the pixels compared cannot be left over from an earlier
        // call.
        Render::Framebuffer bent;
        RippleShaders::Render(p, frame, bent);
        EXPECT_EQ(bent.ToBitmap().rgba, frame.ToBitmap().rgba);
    }
    // The parameters are made valid again, which leaves the infinite drop position as the only bad
    // value.
    p.params1 = {1, 1, 1, 0};
    p.drops[0].x = std::numeric_limits<float>::infinity();
    RippleShaders::Render(p, frame, out);
    EXPECT_EQ(out.ToBitmap().rgba, frame.ToBitmap().rgba);
}

}  // namespace
}  // namespace RippleEffectTests
