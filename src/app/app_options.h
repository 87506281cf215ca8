// The command line of reelshell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/dev_loop_options.h"

namespace App {

struct AppOptions {
    std::string packageDir;  // the app package to boot
    std::string dataDir;     // the persistent data directory
    int64_t frames = -1;     // quit after this many frames; -1: run until a signal or the game quits
    // The frame loop's rate whatever the game sets (the boot sets 60); nothing: the game's rate.
    std::optional<int> fps;
    bool help = false;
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
