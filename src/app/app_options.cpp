#include "app/app_options.h"

#include <cstdlib>

namespace App {
namespace {

bool ParseInt(const std::string& text, int64_t minimum, int64_t& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || value < minimum) {
        return false;
    }
    out = value;
    return true;
}

}  // namespace

std::string DefaultPackageDir() {
    return "package";
}

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::string(xdg) + "/reelshell";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.local/share/reelshell";
    }
    return "reelshell-data";
}

std::string AppUsage() {
    return "usage: reelshell [--package DIR] [--data DIR] [--frames N] [--fps N]\n"
           "  --package DIR  the app package to boot (default: ./package)\n"
           "  --data DIR     the persistent data directory (default: $XDG_DATA_HOME/reelshell,\n"
           "                 or ~/.local/share/reelshell)\n"
           "  --frames N     quit after N frames (default: run until SIGINT or SIGTERM)\n"
           "  --fps N        run at N frames per second whatever the game sets (default: the game's, 60)\n" +
           DevLoopUsage();
}

std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions options;
    options.packageDir = DefaultPackageDir();
    options.dataDir = DefaultDataDir();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (const OptionMatch match = ParseDevLoopOption(args, i, options.devLoop, error);
            match != OptionMatch::NotMine) {
            if (match == OptionMatch::Refused) {
                return std::nullopt;
            }
            continue;
        }
        if (arg != "--package" && arg != "--data" && arg != "--frames" && arg != "--fps") {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        int64_t number = 0;
        if (arg == "--package") {
            options.packageDir = value;
        } else if (arg == "--data") {
            options.dataDir = value;
        } else if (arg == "--frames") {
            if (!ParseInt(value, 0, number)) {
                error = "--frames takes a whole number of at least 0";
                return std::nullopt;
            }
            options.frames = number;
        } else {
            if (!ParseInt(value, 1, number) || number > 1000) {
                error = "--fps takes a whole number from 1 to 1000";
                return std::nullopt;
            }
            options.fps = static_cast<int>(number);
        }
        if (value.empty()) {
            error = arg + " needs a value";
            return std::nullopt;
        }
    }
    if (!ValidateDevLoopOptions(options.devLoop, error)) {
        return std::nullopt;
    }
    return options;
}

}  // namespace App
