// The commands of reelshell besides running a game: "api", "new-game", "attach", "fleet" and "check-release".
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace App {

// The exit status of the command args[0] names; nothing when args names no command (a game run).
std::optional<int> RunSubcommand(const std::vector<std::string>& args);

}  // namespace App
