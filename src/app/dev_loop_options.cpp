/*
 * Reads the developer options one at a time into DevLoopOptions and holds their help text. A
 * caller offers each argument to ParseDevLoopOption, which takes it, refuses it with a reason or
 * leaves it to others; ValidateDevLoopOptions belongs after the last one, because --watch may
 * stand before the --content it needs.
 */
#include "app/dev_loop_options.h"

namespace App {

std::string DevLoopUsage() {
    return "game development (see the README's \"Write a game\"):\n"
           "  --content DIR    load scripts and assets from the content folder DIR instead of the bundles,\n"
           "                   without the update; repeatable, later folders override earlier ones\n"
           "  --watch          with --content: reboot the game within 200 ms of a saved change\n"
           "  --watch=modules  with --content: reload changed Lua modules in place (calling their\n"
           "                   on_reload), and reboot for anything else\n"
           "  --console        a Lua prompt on the terminal into the running game (Ctrl-C stops a\n"
           "                   running chunk, Ctrl-D quits)\n"
           "  --console-socket PATH\n"
           "                   the same prompt on a Unix socket (mode 0600) for another terminal or an\n"
           "                   editor: reelshell attach PATH\n"
           "other commands:\n"
           "  reelshell new-game DIR                 write a minimal game to start from\n"
           "  reelshell api --lua-annotations DIR    Lua language-server annotations of the host types\n"
           "  reelshell api --markdown FILE          the same as a browsable reference\n"
           "  reelshell attach PATH                  the console of a game started with --console-socket\n";
}

// On Taken, `index` rests on the last argument used, so the caller still has to step past it: for
// {"--content", "game"} it goes from 0 to 1. NotMine leaves `index`, `options` and `error`
// unchanged.
OptionMatch ParseDevLoopOption(const std::vector<std::string>& args, size_t& index, DevLoopOptions& options,
                               std::string& error) {
    const std::string& arg = args[index];
    if (arg == "--watch") {
        options.watch = WatchMode::Reboot;
        return OptionMatch::Taken;
    }
    if (arg == "--watch=modules") {
        options.watch = WatchMode::Modules;
        return OptionMatch::Taken;
    }
    // Has to follow the exact match above, which has the same prefix.
    if (arg.starts_with("--watch=")) {
        error = "--watch takes no value but \"modules\" (--watch=modules)";
        return OptionMatch::Refused;
    }
    if (arg == "--console") {
        options.console = true;
        return OptionMatch::Taken;
    }
    if (arg != "--content" && arg != "--console-socket") {
        return OptionMatch::NotMine;
    }
    // The next argument is taken as the value whatever it looks like, even if it starts with
    // dashes; just a missing or empty one is refused.
    if (index + 1 >= args.size() || args[index + 1].empty()) {
        error = arg + " needs a value";
        return OptionMatch::Refused;
    }
    // `arg` is a reference to the option's own element, so it still names the option after `index`
    // moves.
    const std::string& value = args[++index];
    if (arg == "--content") {
        options.contentDirs.push_back(value);
    } else {
        // A repeated --console-socket replaces the earlier path, while --content adds to the list.
        options.consoleSocket = value;
    }
    return OptionMatch::Taken;
}

bool ValidateDevLoopOptions(const DevLoopOptions& options, std::string& error) {
    if (options.watch != WatchMode::Off && options.contentDirs.empty()) {
        error = "--watch needs --content: only content folders are watched";
        return false;
    }
    return true;
}

}  // namespace App
