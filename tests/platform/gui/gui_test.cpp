// The immediate-mode GUI: windows with their contents placed in them and cut to them, dragged by the
// primary pointer through their drag area, tinted by the GUI colour; a pass that draws the same keeps its
// list's version; a client that fails is logged and the others still draw.
#include <stdexcept>

#include "platform/display/display_fixture.h"
#include "platform/gui/gui.h"

namespace GuiTest {
namespace {

using namespace Platform;

class GuiFixture : public DisplayTest::DisplayFixture, public Gui::IGuiClient {
  protected:
    GuiFixture() : DisplayFixture(200, 100) { Gui::Gui::AddClient(this); }
    ~GuiFixture() override { Gui::Gui::RemoveClient(this); }

    void OnGUI() override {
        Gui::Gui::SetColor(tint);
        window = Gui::Gui::Window(
            7, window,
            [this](int id) {
                seenId = id;
                Gui::Gui::Label({0, 0, window.width, window.height}, text);
                if (draggable) {
                    Gui::Gui::DragWindow({0, 0, 1000, 1000});
                }
            },
            "");
    }
    const UI::DrawList& List() const { return Gui::Gui::GetDrawList(); }

    Rect window{10, 10, 80, 30};
    Color tint = Color::White();
    std::string text = "Hi";
    bool draggable = true;
    int seenId = -1;
};

TEST_F(GuiFixture, AWindowDrawsItsBackgroundAndContentsInsideItFromTheTopLeft) {
    Frame();
    EXPECT_EQ(seenId, 7);
    const UI::DrawList& list = List();
    ASSERT_EQ(list.batches.size(), 2u);  // the background, then the text from the glyph texture
    // GUI y runs down from the top: the window's 10..40 is the screen's 60..90.
    EXPECT_EQ(list.batches[0].bounds, (Rect{10, 60, 80, 30}));
    EXPECT_TRUE(list.batches[1].clipped);
    EXPECT_EQ(list.batches[1].clip, (Rect{10, 60, 80, 30}));
    EXPECT_NE(list.batches[1].texture, nullptr);
    EXPECT_EQ(list.vertices[0].color, Color32::FromColor(Gui::Gui::Skin().window.normal->background));
}

TEST_F(GuiFixture, TheGuiColourTintsBackgroundAndText) {
    tint = {0, 1, 0, 1};
    Frame();
    const UI::DrawList& list = List();
    const Color32 background = Color32::FromColor(Gui::Gui::Skin().window.normal->background * tint);
    EXPECT_EQ(list.vertices[0].color, background);
    EXPECT_EQ(list.vertices.back().color, (Color32{0, 255, 0, 255}));
}

TEST_F(GuiFixture, ThePrimaryPointerDragsTheWindowByItsDragArea) {
    Frame();
    UI::InputSource::PointerDown({20, 80});  // inside the window: GUI (20, 20)
    Frame();
    UI::InputSource::PointerMove({70, 50});
    Frame();
    EXPECT_EQ(window.x, 60);
    EXPECT_EQ(window.y, 40);
    UI::InputSource::PointerUp({70, 50});
    Frame();
    UI::InputSource::PointerMove({150, 20});
    Frame();
    EXPECT_EQ(window.x, 60);
    // Pressed outside the window, or without a drag area: it stays.
    for (const bool area : {true, false}) {
        draggable = area;
        UI::InputSource::PointerDown(area ? Vector2{195, 5} : Vector2{70, 50});
        Frame();
        UI::InputSource::PointerMove({100, 10});
        Frame();
        UI::InputSource::PointerUp({100, 10});
        Frame();
        EXPECT_EQ(window.x, 60) << area;
    }
}

TEST_F(GuiFixture, APassThatDrawsTheSameKeepsTheListsVersion) {
    Frame();
    const uint64_t version = List().version;
    Frame();
    Frame();
    EXPECT_EQ(List().version, version);
    text = "Ho";
    Frame();
    EXPECT_NE(List().version, version);
}

class Failing : public Gui::IGuiClient {
  public:
    void OnGUI() override { throw std::runtime_error("the client broke"); }
};

TEST_F(GuiFixture, AFailingClientIsLoggedAndTheOthersStillDraw) {
    Failing failing;
    Gui::Gui::RemoveClient(this);
    Gui::Gui::AddClient(&failing);
    Gui::Gui::AddClient(this);
    Frame();
    EXPECT_EQ(log.Count(LogType::Exception, "the client broke"), 1u);
    EXPECT_EQ(seenId, 7);
    Gui::Gui::RemoveClient(&failing);
}

}  // namespace
}  // namespace GuiTest
