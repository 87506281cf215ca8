// A game started from content folders in this process, as `reelshell --content` starts it: the real boot,
// the real content start and script domain, real files, and an engine on a manual clock whose frames end
// with what the run loop does between frames.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "support/engine_fixture.h"
#include "util/content_folders.h"

namespace AppTest {

class ContentGameTest : public TestSupport::EngineTest {
  protected:
    ContentGameTest();
    ~ContentGameTest() override;

    std::filesystem::path Content() const { return dir / "content"; }
    // Writes a content file (relative to the content folder).
    void Write(const std::string& relative, const std::string& text);
    // Boots the game from the content folder; false when it did not start within a few frames.
    bool StartGame();
    // One frame of 1/60 s, then `betweenFrames`.
    void GameFrame();
    // Frames until `done` holds, at most `limit`; the number of frames it took, or -1.
    int FramesUntil(const std::function<bool()>& done, int limit);
    // The value the game's GameMain.Probe() returns now; "" when the game has no such function.
    std::string Probe();

    std::shared_ptr<const Framework::ContentFolders> folders;
    std::function<void()> betweenFrames;
};

}  // namespace AppTest
