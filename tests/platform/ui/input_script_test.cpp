// Input scripts: what a line means, what is refused (with the line and a reason code), and their replay
// at the frames they name, turned from the top-left origin of the file to the screen's own.
#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_replay.h"
#include "platform/ui/input_script.h"
#include "ui_fixture.h"

namespace UiTest {
namespace {

using Kind = PointerInput::Kind;

// The result is ordered by frame, not by line: the drag written first comes out after both lines
// of frame 10. Lines of one frame keep their order, so the tap's press precedes the scroll. A tap
// is a press at its frame and a release one frame later, by pointer 0 unless the line names
// another.
TEST(InputScriptTest, ExpandsTapsAndDragsIntoFramedEvents) {
    const InputScriptParse parsed = InputScript::Parse(
        "# a comment\n"
        "\n"
        "20 drag 0 0 30 60 3 2   # finger 2\r\n"
        "10 tap 100.5 200\n"
        "10 scroll 5 6 0 -2\n");
    ASSERT_TRUE(parsed.Ok()) << parsed.message;
    struct Want {
        int64_t frame;
        Kind kind;
        Vector2 position;
        int pointer;
    };
    // The drag from (0, 0) to (30, 60) in 3 steps moves by (10, 20) a frame: press at 20, moves at
    // 21 to 23, release at 24.
    const std::vector<Want> want = {
        {10, Kind::Down, {100.5f, 200}, 0}, {10, Kind::Scroll, {5, 6}, 0}, {11, Kind::Up, {100.5f, 200}, 0},
        {20, Kind::Down, {0, 0}, 2},        {21, Kind::Move, {10, 20}, 2}, {22, Kind::Move, {20, 40}, 2},
        {23, Kind::Move, {30, 60}, 2},      {24, Kind::Up, {30, 60}, 2},
    };
    ASSERT_EQ(parsed.events.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(parsed.events[i].frame, want[i].frame) << i;
        EXPECT_EQ(parsed.events[i].input.kind, want[i].kind) << i;
        EXPECT_EQ(parsed.events[i].input.position, want[i].position) << i;
        EXPECT_EQ(parsed.events[i].input.pointerId, want[i].pointer) << i;
    }
    EXPECT_EQ(parsed.events[1].input.scrollDelta, (Vector2{0, -2}));
}

TEST(InputScriptTest, RefusesABadLineWithItsNumberAndReason) {
    struct Case {
        std::string text;
        InputScriptError error;
        int line;
    };
    const std::vector<Case> cases = {
        {"1 tap 1 2\n0 tap 1 2", InputScriptError::BadFrame, 2},
        {"x tap 1 2", InputScriptError::BadFrame, 1},
        {"2000000000 tap 1 2", InputScriptError::BadFrame, 1},
        {"1 poke 1 2", InputScriptError::UnknownCommand, 1},
        {"1", InputScriptError::MissingArgument, 1},
        {"1 tap 1", InputScriptError::MissingArgument, 1},
        {"1 tap 1 2 3 4", InputScriptError::ExtraArgument, 1},
        {"1 scroll 1 2 3 4 5", InputScriptError::ExtraArgument, 1},
        {"1 tap 1 two", InputScriptError::BadNumber, 1},
        {"1 tap 1 nan", InputScriptError::BadNumber, 1},
        {"1 tap 1 1e7", InputScriptError::OutOfRange, 1},
        {"1 tap 1 2 16", InputScriptError::OutOfRange, 1},
        {"1 drag 0 0 1 1 0", InputScriptError::OutOfRange, 1},
        {"1 drag 0 0 1 1 2.5", InputScriptError::BadNumber, 1},
        {"1 tap 1 2 # " + std::string(InputScript::MAX_LINE, 'x'), InputScriptError::TooLarge, 1},
        {std::string(InputScript::MAX_BYTES + 1, ' '), InputScriptError::TooLarge, 0},
    };
    for (const Case& c : cases) {
        const InputScriptParse parsed = InputScript::Parse(c.text);
        EXPECT_EQ(parsed.error, c.error) << c.text.substr(0, 40);
        EXPECT_EQ(parsed.line, c.line) << c.text.substr(0, 40);
        EXPECT_TRUE(parsed.events.empty());
        EXPECT_FALSE(parsed.message.empty());
    }
    // Too many events in all, even from few lines.
    std::string many;
    // Each line is 10000 moves with a press and a release, so 25 lines ask for 250050 events in
    // 525 bytes.
    for (int i = 0; i < 25; ++i) {
        many += "1 drag 0 0 1 1 10000\n";
    }
    EXPECT_EQ(InputScript::Parse(many).error, InputScriptError::TooLarge);
    EXPECT_EQ(InputScript::Load("/no/such/input.txt").error, InputScriptError::Unreadable);
}

class InputReplayTest : public UiFixture {
  protected:
    // The replay is reached through static calls, so events left by a failed test would otherwise
    // play in the next one.
    ~InputReplayTest() override { InputReplay::Clear(); }
};

TEST_F(InputReplayTest, ATapInTheScriptPressesTheButtonUnderIt) {
    // The screen is 800 x 600; a button 100 x 40 in the top left quarter, at (150..250, 430..470) with
    // the origin at the bottom, which is (150..250, 130..170) counted from the top.
    GameObject* go = Child(MakeCanvas()->GetGameObject(), "Ok", {100, 40}, {-200, 150});
    go->AddComponent<Image>();
    auto* button = go->AddComponent<Button>();
    std::vector<int64_t> clickedAt;
    button->OnClick().Add([&clickedAt, this] { clickedAt.push_back(engine->Time().frameCount); });
    const std::string path = (dir / "input.txt").string();
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // Load reads it.
    std::ofstream(path) << "3 tap 200 150\n6 tap 200 450\n8 tap 210 160\n";
    const InputScriptParse parsed = InputScript::Load(path);
    ASSERT_TRUE(parsed.Ok()) << parsed.message;
    InputReplay::Load(parsed.events);
    engine->StepFrames(10, 1.0 / 60);
    // Clicks come with the releases, at 3 + 1 and 8 + 1. The tap at frame 6 is at 600 - 450 = 150
    // from the bottom, below the button; it would be the one to hit if y were not turned over.
    EXPECT_EQ(clickedAt, (std::vector<int64_t>{4, 9}));
    EXPECT_EQ(InputReplay::Remaining(), 0u);
}

}  // namespace
}  // namespace UiTest
