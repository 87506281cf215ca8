/*
 * Compares the first argument with each command name exactly and hands the matching command the
 * remaining arguments, returning its exit status.
 */
#include "app/subcommands.h"

#include "app/api_command.h"
#include "app/check_release_command.h"
#include "app/fleet_command.h"
#include "app/new_game_command.h"
#include "platform/devtools/console_client.h"

namespace App {

std::optional<int> RunSubcommand(const std::vector<std::string>& args) {
    if (args.empty()) {
        return std::nullopt;
    }
    // Relies on the empty check above, as begin() + 1 must not pass the end.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == ApiCommand::NAME) {
        return ApiCommand::Run(rest);
    }
    if (args[0] == NewGameCommand::NAME) {
        return NewGameCommand::Run(rest);
    }
    if (args[0] == FleetCommand::Name) {
        return FleetCommand::Run(rest);
    }
    if (args[0] == CheckReleaseCommand::Name) {
        return CheckReleaseCommand::Run(rest);
    }
    if (args[0] == "attach") {
        // Wrong arguments still count as a handled command: status 2 is returned, so the caller
        // does not take them for a game run.
        if (rest.size() != 1 || rest[0].empty()) {
            std::fputs(
                "usage: reelshell attach PATH\n  the console of a game run with --console-socket PATH\n",
                stderr);
            return 2;
        }
        return Platform::ConsoleClient::Run(rest[0]);
    }
    return std::nullopt;
}

}  // namespace App
