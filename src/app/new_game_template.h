// The files of a new game (reelshell new-game DIR): a content folder with the main module and the frame
// hooks, the layout that packs it into a release, an app package that boots it, and a README of the loop.
#pragma once

#include <span>
#include <string_view>

namespace App {

struct TemplateFile {
    std::string_view path;  // relative to the game's folder
    std::string_view text;
};

class NewGameTemplate {
  public:
    NewGameTemplate() = delete;

    static std::span<const TemplateFile> Files();
};

}  // namespace App
