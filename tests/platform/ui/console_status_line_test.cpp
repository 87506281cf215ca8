/*
 * Runs a ConsoleStatusLine inside a loaded scene and checks what it writes as the screen's Text
 * and Image change. The fixture loads a layer whose component refers to both, and UseOutput sends
 * its output into a vector. Tests then change the text or bar, advance with Frame and count the
 * writes. Output modes, closing and reopening the layer, and log lines printed in between are
 * covered.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/ui/console_status_line.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_types.h"
#include "support/engine_fixture.h"

using namespace Platform;
using namespace Platform::UI;

namespace {

// Holds raw pointers into the scene the engine loaded, so they are usable only while that scene
// lives.
class ConsoleStatusLineTest : public TestSupport::EngineTest {
  protected:
    ConsoleStatusLineTest() {
        // Comes before the load because the scene text names its components by their Engine.UI
        // type names.
        RegisterUiTypes();
        SceneManager::RegisterSceneText("Screen", R"({"objects": [{"name": "Layer",
            "components": [{"type": "Engine.UI.ConsoleStatusLine", "fields": {
                "text": {"ref": "Layer/Text"}, "progress": {"ref": "Layer/Bar"}}}],
            "children": [
                {"name": "Text", "components": [{"type": "Engine.UI.Text", "fields": {"text": "Checking"}}]},
                {"name": "Bar", "components": [{"type": "Engine.UI.Image", "fields": {"fillAmount": 0}}]}]}]})");
        EXPECT_TRUE(engine->LoadSceneNow("Screen"));
        layer = GameObject::Find("Layer");
        line = layer->GetComponent<ConsoleStatusLine>();
        text = layer->FindChild("Text")->GetComponent<Text>();
        bar = layer->FindChild("Bar")->GetComponent<Image>();
    }

    // The engine finishes the line when it tears the scene down; `writes` must still exist then.
    ~ConsoleStatusLineTest() override { engine.reset(); }

    // Tests call this before their first Frame, so that the first line drawn already lands in
    // `writes`.
    void UseOutput(bool terminal) {
        line->SetOutput([this](std::string_view s) { writes.emplace_back(s); }, terminal);
    }

    GameObject* layer = nullptr;
    ConsoleStatusLine* line = nullptr;
    Text* text = nullptr;
    Image* bar = nullptr;
    std::vector<std::string> writes;
};

TEST_F(ConsoleStatusLineTest, SceneWiresTheTextAndTheBar) {
    EXPECT_EQ(line->text.Get(), text);
    EXPECT_EQ(line->progress.Get(), bar);
}

TEST_F(ConsoleStatusLineTest, PlainOutputFollowsTheScreenFrameByFrame) {
    UseOutput(false);
    Frame();
    Frame();
    bar->SetFillAmount(0.35f);
    text->SetText("Downloading 7K / 20K");
    Frame();
    bar->SetFillAmount(0.36f);
    text->SetText("Downloading 8K / 20K");
    Frame();
    // Four frames give two lines: the second frame changes nothing, and the step from 35% to 36%
    // changes only numbers within the same tenth.
    EXPECT_EQ(writes, (std::vector<std::string>{"[  0%] Checking\n", "[ 35%] Downloading 7K / 20K\n"}));
}

TEST_F(ConsoleStatusLineTest, TerminalLineIsFinishedWhenTheScreenCloses) {
    UseOutput(true);
    bar->SetFillAmount(1.0f);
    text->SetText("Welcome");
    Frame();
    ASSERT_EQ(writes.size(), 1u);
    // Deactivating the layer ends the line at once, with no Frame in between; the Frame after it
    // must add nothing.
    layer->SetActive(false);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_TRUE(writes.back().ends_with("\n"));
    Frame();
    EXPECT_EQ(writes.size(), 2u);
    // Shown again (a reboot): a fresh line.
    layer->SetActive(true);
    Frame();
    EXPECT_EQ(writes.size(), 3u);
}

TEST_F(ConsoleStatusLineTest, TerminalLineIsRedrawnBelowAPrintedLogLine) {
    UseOutput(true);
    Frame();
    Frame();
    ASSERT_EQ(writes.size(), 1u);
    Debug::LogWarning("not printed: the console sink is off");
    Frame();
    EXPECT_EQ(writes.size(), 1u);

    // With the console on, the log line is really printed, so the next frame must draw again
    // although text and bar are unchanged. The warning above was not printed and caused no redraw.
    Debug::SetConsoleEnabled(true);
    Debug::Log("ConsoleStatusLineTest: a log line over the status line");
    Debug::SetConsoleEnabled(false);
    Frame();
    EXPECT_EQ(writes.size(), 2u);
}

}  // namespace
