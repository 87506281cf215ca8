// reelshell new-game DIR: writes a minimal game to start from (see NewGameTemplate) with the editor
// annotations of the host types, into a folder that does not exist yet or is empty.
#pragma once

#include <string>
#include <vector>

namespace App {

class NewGameCommand {
  public:
    NewGameCommand() = delete;

    static constexpr const char* NAME = "new-game";

    // `args` without the command's name; the exit status.
    static int Run(const std::vector<std::string>& args);
    // False with the reason; nothing is overwritten.
    static bool Write(const std::string& dir, std::string& error);
};

}  // namespace App
