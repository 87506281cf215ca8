// A small screen described in a scene file, drawn end to end (layout, real text, sprites decoded from PNG
// bytes, nine-slice, a filled bar, the grey shader, a rect mask, the GUI above it) and compared with a
// golden picture.
#include "display_fixture.h"
#include "platform/gui/gui.h"
#include "platform/render/image_codec.h"
#include "support/golden_image.h"

namespace DisplayTest {
namespace {

// Feeds one scene through loading, layout and drawing. The constructor registers the two sprites
// before the test loads kScreen, which refers to them by name. The class is also the GUI client,
// so OnGUI adds its window while the test object is registered. The screen keeps the fixture's
// default of 160 x 120.
class DisplayGoldenTest : public DisplayFixture, public Gui::IGuiClient {
  protected:
    DisplayGoldenTest() {
        // Pictures arrive encoded, as from a bundle.
        for (const auto& [name, seed, opaque] :
             {std::tuple{"bg", 1u, true}, std::tuple{"panel", 3u, false}}) {
            const auto png = Render::ImageCodec::Encode(RenderFixtures::Pattern(32, 32, opaque, seed),
                                                        Render::ImageFormat::Png);
            Texture2D* texture = Texture2D::Decode(png.value, name);
            // The names must match the "sprite" fields in kScreen. Only "panel" gets a border,
            // since it is drawn sliced: 10 of its 32 pixels on each side stay as edges, leaving a
            // middle of 12. The name is a plain C string, so it is wrapped in std::string to
            // compare text and not pointers.
            engine->Assets().Register(
                name, Sprite::Create(texture, {0, 0, 32, 32}, {0.5f, 0.5f}, 100,
                                     std::string(name) == "panel" ? Vector4{10, 10, 10, 10} : Vector4{})
                          ->shared_from_this());
        }
    }
    void OnGUI() override {
        Gui::Gui::SetColor({1, 1, 0.5f, 1});
        Gui::Gui::Window(
            0, {4, 4, 70, 22},
            [](int) {
                Gui::Gui::Label({0, 0, 70, 22}, "GUI 60");
            },
            "");
    }
};

// The canvas is laid out at 320 x 240 and shown at 160 x 120; both ratios are 0.5, so the match
// value cannot change the scale. Fill lies over Track with the same rect, and half of its 220
// units is 110, or 55 pixels. Locked reaches past the panel on purpose: it spans 90 to 150 across
// where the panel ends at 130, so the mask cuts 20 units off its right.
constexpr const char* kScreen = R"({"name": "Root", "components": [
    {"type": "Engine.Canvas"},
    {"type": "Engine.UI.CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
        "referenceResolution": [320, 240], "matchWidthOrHeight": 0.5}}],
  "children": [
    {"name": "Bg", "components": [
        {"type": "Engine.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Engine.UI.Image", "fields": {"sprite": "bg"}}]},
    {"name": "Panel", "components": [
        {"type": "Engine.RectTransform", "fields": {"sizeDelta": [260, 120], "anchoredPosition": [0, -40]}},
        {"type": "Engine.UI.Image", "fields": {"sprite": "panel", "type": "Sliced"}},
        {"type": "Engine.UI.RectMask2D"}],
     "children": [
        {"name": "Title", "components": [
            {"type": "Engine.RectTransform", "fields": {"sizeDelta": [240, 40], "anchoredPosition": [0, 30]}},
            {"type": "Engine.UI.RichText", "fields": {"text": "Hello <color=#ff4040>red</color> <b>bold</b>",
                "fontSize": 24, "alignment": "MiddleCenter"}}]},
        {"name": "Track", "components": [
            {"type": "Engine.RectTransform", "fields": {"sizeDelta": [220, 16], "anchoredPosition": [0, -20]}},
            {"type": "Engine.UI.Image", "fields": {"color": [0.1, 0.1, 0.2, 1]}}]},
        {"name": "Fill", "components": [
            {"type": "Engine.RectTransform", "fields": {"sizeDelta": [220, 16], "anchoredPosition": [0, -20]}},
            {"type": "Engine.UI.Image", "fields": {"type": "Filled", "fillMethod": 0, "fillAmount": 0.5,
                "color": [1, 0.7, 0.1, 1]}}]},
        {"name": "Locked", "components": [
            {"type": "Engine.RectTransform", "fields": {"sizeDelta": [60, 60], "anchoredPosition": [120, 40]}},
            {"type": "Engine.UI.Image", "fields": {"sprite": "bg", "material": "UI/Gray"}}]}]}]})";

TEST_F(DisplayGoldenTest, ASmallUpdateScreenIsDrawnAsTheGoldenShowsIt) {
    Gui::Gui::AddClient(this);
    ASSERT_NE(LoadScene(kScreen), nullptr);
    Frame();
    EXPECT_TRUE(log.Entries().empty());
    // Nothing looks at this display, so Frame alone leaves the picture undrawn and Draw has to
    // force it.
    EXPECT_TRUE(TestSupport::MatchesGolden(Draw(), "platform/display/golden/small_screen.png",
                                           {.channel = 2, .pixels = 40}));
    // The client is this test object, which is gone after the test, so it must not stay
    // registered.
    Gui::Gui::RemoveClient(this);
}

}  // namespace
}  // namespace DisplayTest
