/*
 * Creates the folder of a new game from the command line. Run checks the single argument and hands
 * it to Write, which refuses a used folder, then writes the template files, the font and the
 * annotations in that order, stopping at the first failure. The reason travels back in the error
 * string, which Run prints under the command's prefix.
 */
#include "app/new_game_command.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/api_command.h"
#include "app/new_game_template.h"
#include "util/file_util.h"

namespace App {
namespace {

// A regular file at this path is refused too, since is_directory is false for it. If is_empty
// itself fails it returns false, so a folder that cannot be read counts as used.
bool IsEmptyOrMissing(const std::string& dir) {
    std::error_code ec;
    if (!std::filesystem::exists(dir, ec)) {
        return true;
    }
    return std::filesystem::is_directory(dir, ec) && std::filesystem::is_empty(dir, ec);
}

// The interface draws its texts with the bundles' "Fonts/DejaVuSans.ttf"; a new game starts with the
// system's copy of it (a free font), so that its first run shows text and not boxes.
constexpr const char* SYSTEM_DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool CopyDefaultFont(const std::string& dir, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(SYSTEM_DEFAULT_FONT, ec)) {
        std::fprintf(stderr,
                     "reelshell new-game: %s is not installed; put a font at content/Fonts/DejaVuSans.ttf, "
                     "or texts are drawn as boxes\n",
                     SYSTEM_DEFAULT_FONT);
        // True, so that Write goes on: without the font the game still gets its scripts, package
        // and annotations.
        return true;
    }
    const std::filesystem::path target = std::filesystem::path(dir) / "content/Fonts/DejaVuSans.ttf";
    std::filesystem::create_directories(target.parent_path(), ec);
    // Testing ec first keeps the reason of a failed create_directories. copy_file without options
    // also fails on an existing target instead of replacing it.
    if (ec || !std::filesystem::copy_file(SYSTEM_DEFAULT_FONT, target, ec)) {
        error = "cannot copy " + std::string(SYSTEM_DEFAULT_FONT) + " to " + target.string() + ": " +
                ec.message();
        return false;
    }
    return true;
}

}  // namespace

bool NewGameCommand::Write(const std::string& dir, std::string& error) {
    if (!IsEmptyOrMissing(dir)) {
        error = dir + " exists and is not empty; a new game needs a folder of its own";
        return false;
    }
    // Nothing is rolled back: files written before a failure stay, and the next run refuses the
    // folder until it is emptied.
    for (const TemplateFile& file : NewGameTemplate::Files()) {
        const std::string path = dir + "/" + std::string(file.path);
        if (!Framework::FileUtil::WriteAllText(path, file.text)) {
            error = "cannot write " + path;
            return false;
        }
    }
    if (!CopyDefaultFont(dir, error)) {
        return false;
    }
    size_t files = 0;
    return ApiCommand::WriteAnnotations(dir + "/types", error, files);
}

int NewGameCommand::Run(const std::vector<std::string>& args) {
    // A leading dash is taken for an option, which this command has none of; a folder named -demo
    // can be given as ./-demo. Wrong usage exits with 2, a failed write with 1.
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
