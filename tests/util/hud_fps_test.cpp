// The frame-rate display: its text (decimals clamped, "NaN" for no number), its colours at the edges,
// the first sample taken before any frame, the rate on the real clock (a time scale of 0 shows 0),
// sampling every frame with a frequency of 0, and the draggable window it draws.
#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/screen_metrics.h"
#include "platform/engine/type_info.h"
#include "platform/gui/gui.h"
#include "platform/ui/input_source.h"
#include "platform/ui/ui_types.h"
#include "support/engine_fixture.h"
#include "util/hud_fps.h"

namespace {

using namespace Platform;

TEST(HudFpsFormat, DecimalsAreClampedAndNoNumberIsWrittenNaN) {
    struct Case {
        float rate;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {59.94f, 1, "59.9"},
        {60.0f, 15, "60.0000000000"},
        {60.4f, -1, "60"},
        {std::numeric_limits<float>::quiet_NaN(), 1, "NaN"},
        {-std::numeric_limits<float>::quiet_NaN(), 1, "NaN"},
        {std::numeric_limits<float>::infinity(), 1, "Infinity"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HUDFPS::FormatRate(c.rate, c.decimals), c.text) << c.rate << " " << c.decimals;
    }
}

TEST(HudFpsFormat, ThirtyIsGreenAboveTenRedAndTenOrNoNumberYellow) {
    const Color green{0, 1, 0, 1};
    const Color red{1, 0, 0, 1};
    const Color yellow{1, 0.92156863f, 0.015686275f, 1};
    EXPECT_EQ(HUDFPS::ColorOf(30), green);
    EXPECT_EQ(HUDFPS::ColorOf(29.9f), red);
    EXPECT_EQ(HUDFPS::ColorOf(10.01f), red);
    EXPECT_EQ(HUDFPS::ColorOf(10), yellow);
    EXPECT_EQ(HUDFPS::ColorOf(std::numeric_limits<float>::quiet_NaN()), yellow);
}

class HudFpsTest : public TestSupport::EngineTest {
  protected:
    HudFpsTest() {
        UI::RegisterUiTypes();
        ScreenMetrics::ConfigureDisplay(800, 600);
        hud = GameObject::Create("Hud")->AddComponent<HUDFPS>();
    }
    ~HudFpsTest() override {
        UI::InputSource::Clear();
        ScreenMetrics::Reset();
    }
    HUDFPS* hud = nullptr;
};

TEST_F(HudFpsTest, TheFirstSampleComesBeforeAnyFrameIsCountedAndIsNoNumber) {
    Frame();
    EXPECT_EQ(hud->sFPS, "NaN");
    EXPECT_EQ(hud->color, HUDFPS::ColorOf(std::nanf("")));
    // Then every half second of real time: 30 frames of 1/60 s; frames that took no time do not count.
    for (int i = 0; i < 31; ++i) {
        Frame();
        engine->Step(0);
    }
    EXPECT_EQ(hud->sFPS, "60.0");
    EXPECT_EQ(hud->color, (Color{0, 1, 0, 1}));
}

TEST_F(HudFpsTest, ATimeScaleOfZeroShowsZeroAndStillSamples) {
    engine->MutableTime().timeScale = 0;
    for (int i = 0; i < 32; ++i) {
        Frame();
    }
    EXPECT_EQ(hud->sFPS, "0.0");
}

TEST_F(HudFpsTest, AFrequencyOfZeroOrLessSamplesOncePerFrame) {
    hud->frequency = 0;
    hud->nbDecimal = 0;
    Frame();  // the routine starts and samples the empty count
    Frame();  // the first frame's rate
    for (const double seconds : {1.0 / 20, 1.0 / 50, 1.0 / 8}) {
        engine->Step(seconds);
        EXPECT_EQ(hud->sFPS, HUDFPS::FormatRate(static_cast<float>(1.0 / seconds), 0)) << seconds;
    }
}

TEST_F(HudFpsTest, ItDrawsAWindowWithTheRateThatThePointerDrags) {
    for (int i = 0; i < 32; ++i) {
        Frame();
    }
    const UI::DrawList& list = Gui::Gui::GetDrawList();
    ASSERT_GE(list.batches.size(), 2u);  // the window, then the text
    EXPECT_EQ(list.batches[0].bounds, (Rect{10, 600 - 10 - 125, 450, 125}));
    EXPECT_EQ(hud->style->fontSize, 100);
    EXPECT_EQ(hud->style->alignment, UI::TextAnchor::MiddleCenter);
    // Dragged from inside the window: it follows the pointer.
    UI::InputSource::PointerDown({100, 550});
    Frame();
    UI::InputSource::PointerMove({300, 450});
    Frame();
    EXPECT_EQ(hud->startRect, (Rect{210, 110, 450, 125}));
    UI::InputSource::PointerUp({300, 450});
    hud->allowDrag = false;
    Frame();
    UI::InputSource::PointerDown({300, 450});
    Frame();
    UI::InputSource::PointerMove({400, 300});
    Frame();
    EXPECT_EQ(hud->startRect.x, 210);
}

TEST_F(HudFpsTest, ASceneFileSetsItsFields) {
    TypeRegistry::Register(HUDFPS::StaticType());
    SceneManager::RegisterSceneText("Hud", R"({"objects": [{"name": "Rate", "components": [{"type": "HUDFPS",
        "fields": {"startRect": {"x": 5, "y": 6, "width": 200, "height": 50}, "updateColor": false,
            "allowDrag": false, "frequency": 0.25, "nbDecimal": 2}}]}]})");
    ASSERT_TRUE(engine->LoadSceneNow("Hud"));
    auto* loaded = GameObject::Find("Rate")->GetComponent<HUDFPS>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->startRect, (Rect{5, 6, 200, 50}));
    EXPECT_FALSE(loaded->updateColor);
    EXPECT_FALSE(loaded->allowDrag);
    EXPECT_FLOAT_EQ(loaded->frequency, 0.25f);
    EXPECT_EQ(loaded->nbDecimal, 2);
}

}  // namespace
