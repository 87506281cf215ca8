// The command line of reelshell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/dev_loop_options.h"

namespace App {

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// Pixels, origin at the bottom left of the screen.
struct SafeAreaOption {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// --screenshot-at FRAME:PATH
struct ScreenshotOption {
    int64_t frame = 0;
    std::string path;
};

struct AppOptions {
    enum class Command { Run, OpenUrl };
    Command command = Command::Run;
    std::string packageDir;  // the app package to boot
    std::string dataDir;     // the persistent data directory
    int64_t frames = -1;     // quit after this many frames; -1: run until a signal or the game quits
    // The frame loop's rate whatever the game sets (the boot sets 60); nothing: the game's rate.
    std::optional<int> fps;
    std::optional<ScreenSize> screen;             // the headless screen; its shape gives the orientation
    std::optional<SafeAreaOption> safeArea;       // inside the screen; all of it when not given
    std::string inputScript;                      // an input script to replay; none when empty
    std::vector<ScreenshotOption> screenshotsAt;  // PNG files written at these frames
    int64_t screenshotsEvery = 0;                 // a PNG every N frames into screenshotsDir; 0: none
    std::string screenshotsDir;
    bool window = false;  // show the frames in a window, whose pointer input the game gets
    int autoRetry = 0;    // update error dialogs answered with Retry, as a player would
    bool help = false;
    std::string deepLinkUrl;  // Run: the link the app is launched with
    std::string openUrl;      // OpenUrl: the link to deliver to the client running on dataDir
    DevLoopOptions devLoop;
};

// Parses argv; on a bad command line returns nothing and sets `error`.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error);

std::string AppUsage();

// Defaults: the package "./package" and the data directory "$XDG_DATA_HOME/reelshell"
// (or "~/.local/share/reelshell", or "./reelshell-data" without a home).
std::string DefaultPackageDir();
std::string DefaultDataDir();

}  // namespace App
