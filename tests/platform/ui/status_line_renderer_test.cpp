/*
 * Checks StatusLineRenderer directly, with a collecting sink and a clock passed in by hand, so no
 * test has to wait. Plain output gets whole lines, one for each new tenth of progress or new
 * wording. Terminal output redraws one line in place, held back by a throttle that a wording
 * change or Invalidate bypasses, until Finish ends it with a newline. The remaining tests cover
 * cutting to the width, control characters and how wording is compared.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/ui/status_line_renderer.h"

using Platform::UI::StatusLineRenderer;

namespace {

// The sink captures `this`, so an Output has to outlive its renderer; the tests declare it first
// for that reason. Each piece is copied into a string, because the view need not stay valid after
// the call.
struct Output {
    std::vector<std::string> writes;
    StatusLineRenderer::Sink Sink() {
        return [this](std::string_view text) { writes.emplace_back(text); };
    }
    std::string All() const {
        std::string all;
        for (const auto& w : writes) {
            all += w;
        }
        return all;
    }
};

// A download as the update screen shows it: the counter changes every frame.
std::string Downloading(float progress) {
    // The counter reaches its total at progress 0.97: 0.1 gives 0.1 / 0.97 * 20000, cut to 2061,
    // and 0.4 gives 8247.
    return fmt::format("Downloading {}K / 20000K", static_cast<int>(progress / 0.97f * 20000));
}

TEST(StatusLineRendererTest, PlainOutputPrintsOneLinePerTenthAndPerWording) {
    Output out;
    StatusLineRenderer renderer(out.Sink(), false);
    double now = 0;
    renderer.Show("Checking game resources...", 0.0f, now);
    // 60 frames a second, 1000 steps of progress with a counter that changes each frame.
    for (int i = 1; i <= 970; ++i) {
        const float p = i / 1000.0f;
        renderer.Show(Downloading(p), p, now += 1.0 / 60);
    }
    for (int frame = 0; frame < 120; ++frame) {
        renderer.Show("Welcome!", 1.0f, now += 1.0 / 60);
    }
    ASSERT_FALSE(out.writes.empty());
    EXPECT_EQ(out.writes.front(), "[  0%] Checking game resources...\n");
    // Still in the first tenth, so only the new wording can have caused this line.
    EXPECT_EQ(out.writes[1], "[  0%] Downloading 20K / 20000K\n");
    EXPECT_EQ(out.writes[2], "[ 10%] Downloading 2061K / 20000K\n");
    EXPECT_EQ(out.writes.back(), "[100%] Welcome!\n");
    // Initial text, the change to downloading, tenths 1..9, the welcome at 100%.
    EXPECT_EQ(out.writes.size(), 12u);
    for (const std::string& line : out.writes) {
        EXPECT_EQ(line.find('\r'), std::string::npos);
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    }
}

TEST(StatusLineRendererTest, PlainOutputPrintsAWordingChangeAtOnceButNotANewCounter) {
    Output out;
    StatusLineRenderer renderer(out.Sink(), false);
    renderer.Show("Downloading 1K / 5K", 0.42f, 0);
    renderer.Show("Downloading 2K / 5K", 0.43f, 0);
    renderer.Show("Network problem", 0.43f, 0);
    renderer.Show("Network problem", 0.43f, 0);
    // The clock stays at 0 throughout, so these lines depend on state alone. 42% to 43% stays in
    // one tenth with the same wording and prints nothing.
    EXPECT_EQ(out.writes,
              (std::vector<std::string>{"[ 42%] Downloading 1K / 5K\n", "[ 43%] Network problem\n"}));
}

TEST(StatusLineRendererTest, TerminalRedrawsOneLineInPlaceAtMostTenTimesASecond) {
    Output out;
    StatusLineRenderer renderer(out.Sink(), true, 80);
    double now = 0;
    for (int i = 0; i < 60; ++i) {  // one second of frames inside one tenth
        const float p = 0.40f + i * 0.001f;
        renderer.Show(Downloading(p), p, now += 1.0 / 60);
    }
    ASSERT_FALSE(out.writes.empty());
    // Progress runs from 0.40 to 0.459, so neither a new tenth nor new wording forces a write. The
    // upper bound checks the throttle, the lower one that the line is still refreshed.
    EXPECT_LE(out.writes.size(), 11u);
    EXPECT_GE(out.writes.size(), 5u);
    for (const std::string& w : out.writes) {
        EXPECT_TRUE(w.starts_with("\r[")) << w;
        EXPECT_NE(w.find("\x1b[K"), std::string::npos);
        EXPECT_EQ(w.find('\n'), std::string::npos);
    }
    // The bar has 24 cells and 0.40 * 24 = 9.6 fills 9 of them. The erase sequence clears what a
    // longer earlier line left behind, and the closing return puts the cursor back at the start.
    EXPECT_EQ(out.writes.front(), "\r[#########---------------]  40% Downloading 8247K / 20000K\x1b[K\r");
}

TEST(StatusLineRendererTest, TerminalShowsTheLatestStateOnceTheThrottleAllows) {
    Output out;
    StatusLineRenderer renderer(out.Sink(), true, 80);
    renderer.Show("Downloading 1K / 9K", 0.50f, 1.00);
    renderer.Show("Downloading 2K / 9K", 0.51f, 1.01);  // too soon: waits
    EXPECT_EQ(out.writes.size(), 1u);
    renderer.Show("Downloading 2K / 9K", 0.51f, 1.02);
    EXPECT_EQ(out.writes.size(), 1u);
    // The state held back at 1.01 must still count as unwritten, or this call with equal arguments
    // would draw nothing.
    renderer.Show("Downloading 2K / 9K", 0.51f, 1.20);  // same state, now due
    ASSERT_EQ(out.writes.size(), 2u);
    EXPECT_NE(out.writes[1].find("51% Downloading 2K / 9K"), std::string::npos);
    renderer.Show("Something went wrong", 0.51f, 1.21);  // new wording: at once
    EXPECT_EQ(out.writes.size(), 3u);
    renderer.Show("Something went wrong", 0.51f, 5.0);  // nothing new: nothing written
    EXPECT_EQ(out.writes.size(), 3u);
}

TEST(StatusLineRendererTest, TerminalRedrawsAfterOtherOutputAndFinishesWithANewLine) {
    Output out;
    StatusLineRenderer renderer(out.Sink(), true, 80);
    renderer.Show("Welcome", 1.0f, 0);
    renderer.Show("Welcome", 1.0f, 0.01);
    EXPECT_EQ(out.writes.size(), 1u);
    // The next Show now draws an unchanged state only 0.02 s after the first, past both the
    // comparison and the throttle.
    renderer.Invalidate();
    renderer.Show("Welcome", 1.0f, 0.02);
    EXPECT_EQ(out.writes.size(), 2u);
    renderer.Finish();
    ASSERT_EQ(out.writes.size(), 3u);
    EXPECT_EQ(out.writes.back(), "\r[########################] 100% Welcome\x1b[K\n");
    renderer.Finish();  // nothing more to finish
    EXPECT_EQ(out.writes.size(), 3u);
}

TEST(StatusLineRendererTest, TerminalLineIsCutToTheWidthWithoutSplittingACharacter) {
    Output out;
    StatusLineRenderer renderer(out.Sink(), true, 40);
    renderer.Show("正在下载资源，请稍候再试一次吧朋友们大家好", 0.2f, 0);
    ASSERT_EQ(out.writes.size(), 1u);
    std::string line = out.writes.front();
    // Drops the leading carriage return and everything from the erase sequence on, leaving the
    // visible text.
    line = line.substr(1, line.find("\x1b[K") - 1);
    size_t codePoints = 0;
    for (unsigned char c : line) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts code
        // points.
        codePoints += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    // One less than the width of 40; 39 - 32 leaves room for 7 characters of the text.
    EXPECT_EQ(codePoints, 39u);
    // 32 ASCII characters of bar and percentage, then 7 whole three-byte characters.
    EXPECT_EQ(line.size(), 32u + 7 * 3);
}

TEST(StatusLineRendererTest, ControlCharactersInTheTextNeverReachTheTerminal) {
    for (const bool terminal : {true, false}) {
        Output out;
        StatusLineRenderer renderer(out.Sink(), terminal, 200);
        renderer.Show("evil\x1b]0;title\x07\x1b[2J\nnext\rline", 0.3f, 0);
        renderer.Finish();
        const std::string all = out.All();
        // Terminal output has an escape sequence of its own, the line erase, so the search is for
        // the injected sequences and not for a bare escape byte.
        EXPECT_EQ(all.find("\x1b]"), std::string::npos);
        EXPECT_EQ(all.find("\x1b[2J"), std::string::npos);
        EXPECT_EQ(all.find('\x07'), std::string::npos);
        EXPECT_NE(all.find("evil "), std::string::npos);
        // The newline inside the text must be gone. The one left comes from Finish on a terminal
        // and from the printed line itself in plain output.
        EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1) << terminal;
    }
}

TEST(StatusLineRendererTest, WordingIgnoresNumbers) {
    // Each run of digits becomes a single #, so a counter that grows from 9 to 10 keeps its
    // wording.
    EXPECT_EQ(StatusLineRenderer::Wording("Downloading 10309K / 20000K"), "Downloading #K / #K");
    EXPECT_EQ(StatusLineRenderer::Wording("a\tb"), "a b");
}

}  // namespace
