// The content folders of a development run, laid out as the content pipeline reads them: a file at
// DIR/REL is the asset "Assets/REL", and a Lua source REL.lua the text asset "Assets/REL.lua.bytes", so
// the module "Common.Main" is DIR/Lua/Common/Main.lua. A later folder overrides an earlier one file by
// file. Answers which file stands for an asset or a module and which module a changed file is; reads
// nothing it cannot name inside a folder. Main thread only (the log of overrides is shared state).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Framework {

class ContentFolders {
  public:
    // Null, with the reason, when a folder is missing or not a folder. Paths become absolute.
    static std::optional<ContentFolders> Open(const std::vector<std::string>& folders, std::string& error);

    const std::vector<std::string>& Folders() const { return folders_; }

    // The file of the last folder that holds the asset; nothing for an asset no folder holds or a path that
    // could leave its folder.
    std::optional<std::string> FileFor(std::string_view assetPath) const;
    std::optional<std::vector<uint8_t>> ReadAsset(std::string_view assetPath) const;
    // Every asset with the file that wins, by asset path. Each file that a later folder overrides is logged
    // once per run.
    std::map<std::string, std::string> Scan() const;

    // The path of a file below one of the folders relative to that folder ("Lua/Common/Main.lua"); nothing
    // for a file outside them.
    std::optional<std::string> RelativePathOf(std::string_view file) const;
    // "Lua/Common/Main.lua" -> "Common.Main"; nothing for anything that is no Lua module.
    static std::optional<std::string> ModuleOfRelativePath(std::string_view relative);

    // "Lua/Common/Main.lua" -> "Assets/Lua/Common/Main.lua.bytes", "BootSkin/a.prefab" ->
    // "Assets/BootSkin/a.prefab".
    static std::string AssetPathFor(std::string_view relative);
    // The other way; nothing for paths outside "Assets/" or with a segment that could leave a folder.
    static std::optional<std::string> RelativePathForAsset(std::string_view assetPath);

  private:
    explicit ContentFolders(std::vector<std::string> folders) : folders_(std::move(folders)) {}

    std::vector<std::string> folders_;
};

}  // namespace Framework
