// The command-line options of the game developer's loop: content folders instead of the bundles, reloads
// on save, and the console.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace App {

enum class WatchMode {
    Off,
    Reboot,   // --watch: a change reboots the game through the reboot path
    Modules,  // --watch=modules: changed modules are reloaded in place, others reboot the game
};

struct DevLoopOptions {
    // Later folders override earlier ones, file by file. Empty: the bundles and the update, as shipped.
    std::vector<std::string> contentDirs;
    WatchMode watch = WatchMode::Off;
    bool console = false;       // a Lua prompt on the terminal
    std::string consoleSocket;  // a Unix socket for the console; empty: none

    bool Enabled() const { return !contentDirs.empty() || console || !consoleSocket.empty(); }
};

enum class OptionMatch { NotMine, Taken, Refused };

// Takes the developer option at args[index] (and its value, moving `index` past it); `error` says why a
// refused one is wrong.
OptionMatch ParseDevLoopOption(const std::vector<std::string>& args, size_t& index, DevLoopOptions& options,
                               std::string& error);
// Checks the options together once all are read; false with the reason.
bool ValidateDevLoopOptions(const DevLoopOptions& options, std::string& error);
std::string DevLoopUsage();

}  // namespace App
