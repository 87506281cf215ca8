#include "app/new_game_command.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/api_command.h"
#include "app/new_game_template.h"
#include "util/file_util.h"

namespace App {
namespace {

bool IsEmptyOrMissing(const std::string& dir) {
    std::error_code ec;
    if (!std::filesystem::exists(dir, ec)) {
        return true;
    }
    return std::filesystem::is_directory(dir, ec) && std::filesystem::is_empty(dir, ec);
}

}  // namespace

bool NewGameCommand::Write(const std::string& dir, std::string& error) {
    if (!IsEmptyOrMissing(dir)) {
        error = dir + " exists and is not empty; a new game needs a folder of its own";
        return false;
    }
    for (const TemplateFile& file : NewGameTemplate::Files()) {
        const std::string path = dir + "/" + std::string(file.path);
        if (!Framework::FileUtil::WriteAllText(path, file.text)) {
            error = "cannot write " + path;
            return false;
        }
    }
    size_t files = 0;
    return ApiCommand::WriteAnnotations(dir + "/types", error, files);
}

int NewGameCommand::Run(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0].empty() || args[0].starts_with("-")) {
        std::fputs("usage: reelshell new-game DIR\n  writes a minimal game into DIR (new or empty)\n",
                   stderr);
        return 2;
    }
    const std::string& dir = args[0];
    std::string error;
    if (!Write(dir, error)) {
        std::fprintf(stderr, "reelshell new-game: %s\n", error.c_str());
        return 1;
    }
    std::printf(
        "reelshell new-game: wrote a game to %s; run it with\n"
        "  cd %s && reelshell --package package --data data --content content --watch --console\n",
        dir.c_str(), dir.c_str());
    return 0;
}

}  // namespace App
