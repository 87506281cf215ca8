// The command line of reelshell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace App {

struct AppOptions {
    std::string packageDir;  // the app package to boot
    std::string dataDir;     // the persistent data directory
    int64_t frames = -1;     // quit after this many frames; -1: run until a signal or the game quits
    int fps = 60;            // target frame rate of the frame loop
    int autoRetry = 0;       // update error dialogs answered with Retry, as a player would
    bool help = false;
};

// Parses argv; on a bad command line returns nothing and sets `error`.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error);

std::string AppUsage();

// Defaults: the package "./package" and the data directory "$XDG_DATA_HOME/reelshell"
// (or "~/.local/share/reelshell", or "./reelshell-data" without a home).
std::string DefaultPackageDir();
std::string DefaultDataDir();

}  // namespace App
