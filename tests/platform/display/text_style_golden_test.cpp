// Styled rich texts drawn for real (DejaVu Sans through the display): a vertical gradient, an outline, a
// soft drop shadow and a style's grey variant, each compared with its golden picture.
#include <string>

#include "display_fixture.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text_style_runtime.h"
#include "support/golden_image.h"

namespace TextStyleGoldenTest {
namespace {

using namespace Platform;
using namespace Platform::UI;

// Each style carries a single effect (2000 and 2002 an outline, 2001 a gradient, 2003 an
// underlay), so a golden that fails points at one effect. The ids must agree with the case table
// in the test below.
constexpr const char* kStyles = R"({"styles": [
    {"textId": 2000, "desc": "grey", "color": [0.62, 0.62, 0.62, 1],
     "outline": {"px": 2, "width": 0.6, "dilate": 0, "color": [0.25, 0.25, 0.25, 1]}},
    {"textId": 2001, "desc": "gradient", "color": [1, 1, 1, 1], "useGradient": true,
     "gradientTop": [1, 0.95, 0.45, 1], "gradientBottom": [0.9, 0.35, 0.05, 1]},
    {"textId": 2002, "desc": "outline", "color": [1, 0.85, 0.3, 1],
     "outline": {"px": 2, "width": 0.6, "dilate": 0, "color": [0.35, 0.1, 0.0, 1]}},
    {"textId": 2003, "desc": "underlay", "color": [1, 1, 1, 1],
     "underlay": {"color": [0, 0, 0, 0.8], "offsetX": 0.8, "offsetY": -0.8, "softness": 0.5, "dilate": 0}}]})";

class TextStyleGoldenTest : public DisplayTest::DisplayFixture {
  protected:
    TextStyleGoldenTest() : DisplayFixture(160, 48) {
        // The style runtime is static state that outlives a fixture, so it is reset before the
        // styles are set and again in the destructor; otherwise these styles would reach tests
        // that run later in the same process.
        TextStyleRuntime::ResetForTests();
        std::string error;
        const auto config = TextStyleConfig::Parse(kStyles, "golden styles", &error, nullptr);
        // A fatal ASSERT cannot be used in a constructor, so a failed parse is only recorded and
        // the code runs on. The next line must therefore cope with an empty config and passes null
        // for it.
        EXPECT_TRUE(config.has_value()) << error;
        TextStyleRuntime::SetTextStyleConfig(config ? &*config : nullptr);
    }
    ~TextStyleGoldenTest() override { TextStyleRuntime::ResetForTests(); }

    // Puts the id into the scene's JSON as a number, loads the scene, runs one frame and returns
    // the drawn picture. The background stretches over its whole parent, since its anchors span 0
    // to 1 with no extra size.
    Render::Bitmap DrawStyled(int textId) {
        const std::string scene = R"({"name": "Root", "components": [{"type": "Engine.Canvas"}],
          "children": [
            {"name": "Bg", "components": [
                {"type": "Engine.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                {"type": "Engine.UI.Image", "fields": {"color": [0.15, 0.2, 0.35, 1]}}]},
            {"name": "Label", "components": [
                {"type": "Engine.RectTransform", "fields": {"sizeDelta": [160, 48]}},
                {"type": "Engine.UI.RichText", "fields": {"text": "Win 789", "fontSize": 30,
                    "fontStyle": "Bold", "alignment": "MiddleCenter", "textId": )" +
                                  std::to_string(textId) + "}}]}]}";
        EXPECT_NE(LoadScene(scene), nullptr);
        Frame();
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty log.
        EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().message;
        return Draw();
    }
};

TEST_F(TextStyleGoldenTest, EachEffectIsDrawnAsItsGoldenShowsIt) {
    struct Case {
        int textId;
        const char* golden;
    };
    // The grey case asks the runtime for the grey id that belongs to 2002 instead of naming one,
    // so the lookup is tested along with the drawing.
    for (const Case& c : {Case{2001, "gradient"}, Case{2002, "outline"}, Case{2003, "underlay"},
                          Case{TextStyleRuntime::GrayTextIdOf(2002), "grey"}}) {
        SCOPED_TRACE(c.golden);
        EXPECT_TRUE(TestSupport::MatchesGolden(
            DrawStyled(c.textId), std::string("platform/display/golden/text_style_") + c.golden + ".png",
            {.channel = 2, .pixels = 20}));
    }
}

}  // namespace
}  // namespace TextStyleGoldenTest
