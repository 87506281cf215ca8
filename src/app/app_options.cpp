/*
 * Turns the argument list into one AppOptions, or into nothing and an error message at the first
 * mistake. ParseAppOptions fills in the defaults, picks the command from the first argument, then
 * walks the rest, offering each argument to the dev-loop parser before its own options. The small
 * parsers above it each take one value's text and return nothing when it is malformed. Rules that
 * involve several options, such as the safe area against the screen, are checked after the walk,
 * so the order of options does not matter to them.
 */
#include "app/app_options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/engine/screen_metrics.h"

#include "platform/sdk/deep_link_channel.h"

namespace App {
namespace {

// Accepts the text only when strtoll consumed all of it: "12" passes, "12x" stops at the x and
// fails. Leading white space and a plus sign are accepted, as strtoll skips them. `out` is left
// alone on failure.
bool ParseInt(const std::string& text, int64_t minimum, int64_t& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    // strtoll reports overflow through errno but does not clear it on success, so an old value
    // would make a good number fail.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || value < minimum) {
        return false;
    }
    out = value;
    return true;
}

// "720x1280".
std::optional<ScreenSize> ParseScreen(const std::string& text) {
    // Splits at the first x. In "720x1280x3" the second part is "1280x3", which ParseInt refuses
    // for its trailing text.
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        return std::nullopt;
    }
    int64_t width = 0;
    int64_t height = 0;
    // The upper bound is checked on the 64-bit values, before the casts to int below could cut
    // them off.
    if (!ParseInt(text.substr(0, x), 1, width) || !ParseInt(text.substr(x + 1), 1, height) ||
        width > Platform::ScreenMetrics::MAX_SIDE || height > Platform::ScreenMetrics::MAX_SIDE) {
        return std::nullopt;
    }
    return ScreenSize{static_cast<int>(width), static_cast<int>(height)};
}

// "FRAME:PATH".
std::optional<ScreenshotOption> ParseScreenshotAt(const std::string& text) {
    // Only the first colon separates, so the path may hold more of them: "10:a:b.png" is frame 10
    // and the path "a:b.png".
    const size_t colon = text.find(':');
    int64_t frame = 0;
    // Frames count from 1, and a colon at the very end is refused because it leaves no path.
    if (colon == std::string::npos || !ParseInt(text.substr(0, colon), 1, frame) ||
        colon + 1 >= text.size()) {
        return std::nullopt;
    }
    return ScreenshotOption{frame, text.substr(colon + 1)};
}

// "x,y,w,h", each a finite number.
std::optional<SafeAreaOption> ParseSafeArea(const std::string& text) {
    std::vector<float> values;
    size_t start = 0;
    // The <= lets a trailing comma produce one more, empty part, which is refused below; empty
    // text fails the same way. Reading stops at a fifth value, which is enough to make the count
    // wrong.
    while (start <= text.size() && values.size() < 5) {
        // The last part has no comma, so the end of the text stands in for it. In "0,0,720,1200"
        // the last part starts at 8 and ends at 12, and `start` becomes 13, past the size, which
        // ends the loop.
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view part(text.data() + start, comma - start);
        double value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars skips neither white space nor a plus sign, so "0, 0,720,1200" is refused at
        // its second part. It does read "inf" and "nan", which is why the value is also tested for
        // being finite.
        if (part.empty() || error != std::errc() || end != part.data() + part.size() ||
            !std::isfinite(value)) {
            return std::nullopt;
        }
        values.push_back(static_cast<float>(value));
        start = comma + 1;
    }
    if (values.size() != 4) {
        return std::nullopt;
    }
    return SafeAreaOption{values[0], values[1], values[2], values[3]};
}

// Measures against the default size when no screen was given. The edges may touch: on a 720x1280
// screen the area 0,40,720,1240 ends at 1280 and fits, while 0,41,720,1240 ends at 1281 and does
// not.
bool FitsScreen(const SafeAreaOption& area, const std::optional<ScreenSize>& screen) {
    const float width = static_cast<float>(screen ? screen->width : Platform::ScreenMetrics::DEFAULT_WIDTH);
    const float height =
        static_cast<float>(screen ? screen->height : Platform::ScreenMetrics::DEFAULT_HEIGHT);
    return area.x >= 0 && area.y >= 0 && area.width > 0 && area.height > 0 && area.x + area.width <= width &&
           area.y + area.height <= height;
}

}  // namespace

std::string DefaultPackageDir() {
    return "package";
}

// A variable that is set but empty counts as unset, since using it would give a path from the file
// system's root. The last fallback is relative to the working directory.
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
    return "usage: reelshell [--package DIR] [--data DIR] [--frames N] [--fps N] [--auto-retry N] "
           "[--deep-link URL]\n"
           "                 [--screen WxH] [--safe-area X,Y,W,H] [--input FILE]\n"
           "                 [--screenshot-at FRAME:PATH]... [--screenshots-every N DIR] [--window]\n"
           "       reelshell open-url URL [--data DIR]\n"
           "  --package DIR  the app package to boot (default: ./package)\n"
           "  --data DIR     the persistent data directory (default: $XDG_DATA_HOME/reelshell,\n"
           "                 or ~/.local/share/reelshell)\n"
           "  --frames N     quit after N frames (default: run until SIGINT or SIGTERM)\n"
           "  --fps N        run at N frames per second whatever the game sets (default: the game's, 60)\n"
           "  --deep-link URL  the deep link the app is launched with\n"
           "  --screen WxH   the screen's size in pixels, e.g. 720x1280 (portrait when taller than wide;\n"
           "                 default: 1280x720)\n"
           "  --safe-area X,Y,W,H  the part of the screen free of notches, in pixels from the bottom left\n"
           "                 (default: the whole screen)\n"
           "  --input FILE   replay the taps and drags of an input script (see INPUT_SCRIPT.md)\n"
           "  --screenshot-at FRAME:PATH  write the screen as a PNG file at that frame (the first is 1);\n"
           "                 may be given more than once\n"
           "  --screenshots-every N DIR  write the screen as DIR/frame-NNNNNN.png every N frames\n"
           "  --window       show the frames in a window (SDL2; a display, or SDL_VIDEODRIVER=offscreen);\n"
           "                 its pointer input goes to the game, closing it quits, and screenshots are\n"
           "                 read back from it\n"
           "  --auto-retry N press Retry in the update's error dialog up to N times, a few seconds\n"
           "                 after it shows (default: 0)\n"
           "  open-url URL   delivers URL as a deep link to the client running on the data directory\n"
           "                 (through its socket DIR/deeplink.sock)\n"
           "  fleet ...      many headless clients at once, for load tests and bots (fleet --help)\n"
           "  check-release ...  checks a published release as a client would (check-release --help)\n"
           "The exit status is 3 when the run ends before the game has started.\n" +
           DevLoopUsage();
}

// The defaults go in first and options overwrite them, so for an option with a single value the
// last one on the line wins.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions options;
    options.packageDir = DefaultPackageDir();
    options.dataDir = DefaultDataDir();
    size_t first = 0;
    // The command word counts only as the first argument. Its URL must follow directly: `open-url
    // --data DIR` is refused, because an argument starting with -- is not taken for the URL.
    if (!args.empty() && args[0] == "open-url") {
        options.command = AppOptions::Command::OpenUrl;
        if (args.size() < 2 || args[1].starts_with("--")) {
            error = "open-url needs the URL to deliver";
            return std::nullopt;
        }
        options.openUrl = args[1];
        first = 2;
    }
    for (size_t i = first; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Parsing goes on after the help flag, so a mistake later on the line still makes the
        // whole parse fail.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        // Asked first and under both commands. On Refused nothing is written to `error` here, so
        // the message has to come from ParseDevLoopOption.
        if (const OptionMatch match = ParseDevLoopOption(args, i, options.devLoop, error);
            match != OptionMatch::NotMine) {
            if (match == OptionMatch::Refused) {
                return std::nullopt;
            }
            continue;
        }
        // Under open-url this does not match, and the flag ends up as an unknown option below.
        if (arg == "--window" && options.command == AppOptions::Command::Run) {
            options.window = true;
            continue;
        }
        // Handled apart from the options below because it takes two values. With the flag at index
        // 4, N is at 5 and the directory at 6; `i` becomes 6 and the loop moves on to 7.
        if (arg == "--screenshots-every" && options.command == AppOptions::Command::Run) {
            int64_t every = 0;
            if (i + 2 >= args.size() || !ParseInt(args[i + 1], 1, every) || args[i + 2].empty()) {
                error = "--screenshots-every takes N (a whole number of at least 1) and a directory";
                return std::nullopt;
            }
            options.screenshotsEvery = every;
            options.screenshotsDir = args[i + 2];
            i += 2;
            continue;
        }
        const bool runOption = arg == "--package" || arg == "--frames" || arg == "--fps" ||
                               arg == "--deep-link" || arg == "--screen" || arg == "--safe-area" ||
                               arg == "--input" || arg == "--auto-retry" || arg == "--screenshot-at";
        // Of the options handled from here on, --data is the only one open-url shares. Checking
        // the name before the value makes `open-url URL --fps` report an unknown option, not a
        // missing value.
        if (arg != "--data" && (!runOption || options.command != AppOptions::Command::Run)) {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return std::nullopt;
        }
        // The next argument is taken whatever it looks like, so `--input --window` names a script
        // "--window". `arg` still refers to the option itself after the step.
        const std::string& value = args[++i];
        int64_t number = 0;
        if (arg == "--package") {
            options.packageDir = value;
        } else if (arg == "--data") {
            options.dataDir = value;
        } else if (arg == "--deep-link") {
            options.deepLinkUrl = value;
        } else if (arg == "--screen") {
            options.screen = ParseScreen(value);
            if (!options.screen) {
                error = "--screen takes WIDTHxHEIGHT, each a whole number from 1 to " +
                        std::to_string(Platform::ScreenMetrics::MAX_SIDE);
                return std::nullopt;
            }
        } else if (arg == "--safe-area") {
            options.safeArea = ParseSafeArea(value);
            if (!options.safeArea) {
                error = "--safe-area takes X,Y,WIDTH,HEIGHT, four numbers";
                return std::nullopt;
            }
        } else if (arg == "--input") {
            options.inputScript = value;
        } else if (arg == "--screenshot-at") {
            const std::optional<ScreenshotOption> shot = ParseScreenshotAt(value);
            if (!shot) {
                error = "--screenshot-at takes FRAME:PATH, a frame of at least 1 and a file";
                return std::nullopt;
            }
            // Collected, not overwritten, so the option can be repeated.
            options.screenshotsAt.push_back(*shot);
        } else if (arg == "--frames") {
            // The minimum of 0 keeps -1, which stands for no limit, out of reach of the command
            // line.
            if (!ParseInt(value, 0, number)) {
                error = "--frames takes a whole number of at least 0";
                return std::nullopt;
            }
            options.frames = number;
        } else if (arg == "--auto-retry") {
            // The bound is tested before the cast, so the value is known to fit an int.
            if (!ParseInt(value, 0, number) || number > 1000) {
                error = "--auto-retry takes a whole number from 0 to 1000";
                return std::nullopt;
            }
            options.autoRetry = static_cast<int>(number);
        } else {
            // Only --fps is left here. An option added to `runOption` without a branch of its own
            // would be read as a frame rate.
            if (!ParseInt(value, 1, number) || number > 1000) {
                error = "--fps takes a whole number from 1 to 1000";
                return std::nullopt;
            }
            options.fps = static_cast<int>(number);
        }
        // Catches empty text for the options stored as they are, such as --package or --deep-link.
        // The parsed ones have already failed with their own message, and returning nothing drops
        // what was stored above.
        if (value.empty()) {
            error = arg + " needs a value";
            return std::nullopt;
        }
    }
    // Only the link of the chosen command is checked; an empty one means that no link was given.
    const std::string& link =
        options.command == AppOptions::Command::OpenUrl ? options.openUrl : options.deepLinkUrl;
    if (!link.empty() && !Platform::DeepLinkChannel::IsUrl(link)) {
        error = "'" + link + "' is not a URL (a scheme, \":\", no white space, at most 4096 bytes)";
        return std::nullopt;
    }
    // Checked once both are known, whatever their order on the line.
    if (options.safeArea && !FitsScreen(*options.safeArea, options.screen)) {
        error = "--safe-area must lie inside the screen and have a size";
        return std::nullopt;
    }
    // Runs last, on the finished dev-loop options and for both commands, and supplies its own
    // error text.
    if (!ValidateDevLoopOptions(options.devLoop, error)) {
        return std::nullopt;
    }
    return options;
}

}  // namespace App
