/*
 * Translates between a file on disk, its path relative to a content folder and its asset path.
 * Open fixes the folder list as absolute paths; FileFor searches that list from the back, and Scan
 * walks it from the front while overwriting earlier finds, so both let the later folder win.
 * FileFor, Scan and RelativePathOf drop relative paths that IsSafeRelative rejects. The plain name
 * conversions are static and never touch the disk.
 */
#include "util/content_folders.h"

#include <filesystem>
#include <system_error>

#include "base/ascii.h"
#include "platform/engine/debug.h"
#include "util/file_util.h"

namespace Framework {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view ASSETS_PREFIX = "Assets/";
constexpr std::string_view LUA_FOLDER = "Lua/";
constexpr std::string_view LUA_ENDING = ".lua";
constexpr std::string_view TEXT_ASSET_ENDING = ".bytes";

// Segments that could leave a folder, or that no file system path can hold.
bool IsSafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos ||
        path.find('\\') != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
    // The bound includes path.size() so that a slash at the end shows up as an empty last segment:
    // for "Lua/" the second round starts at 4, finds nothing there and refuses the path.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// Files a folder holds that every run overrides: reported once per run.
std::set<std::string>& ReportedOverrides() {
    static std::set<std::string> reported;
    return reported;
}

}  // namespace

std::optional<ContentFolders> ContentFolders::Open(const std::vector<std::string>& folders,
                                                   std::string& error) {
    std::vector<std::string> absolute;
    for (const std::string& folder : folders) {
        std::error_code ec;
        if (folder.empty() || !fs::is_directory(folder, ec)) {
            error =
                "the content folder " + (folder.empty() ? std::string("\"\"") : folder) + " does not exist";
            return std::nullopt;
        }
        // Scan and RelativePathOf cut the folder off by its length, so entries are stored in
        // canonical form without a slash at the end.
        std::string path = fs::weakly_canonical(fs::absolute(folder, ec), ec).generic_string();
        while (path.size() > 1 && path.back() == '/') {
            path.pop_back();
        }
        absolute.push_back(std::move(path));
    }
    if (absolute.empty()) {
        error = "no content folder given";
        return std::nullopt;
    }
    return ContentFolders(std::move(absolute));
}

std::string ContentFolders::AssetPathFor(std::string_view relative) {
    std::string path = std::string(ASSETS_PREFIX) + std::string(relative);
    // The case of the ending is ignored but kept: "Lua/A.LUA" becomes "Assets/Lua/A.LUA.bytes".
    if (Ascii::EndsWithIgnoringCase(relative, LUA_ENDING)) {
        path += TEXT_ASSET_ENDING;
    }
    return path;
}

std::optional<std::string> ContentFolders::RelativePathForAsset(std::string_view assetPath) {
    if (!assetPath.starts_with(ASSETS_PREFIX)) {
        return std::nullopt;
    }
    std::string_view relative = assetPath.substr(ASSETS_PREFIX.size());
    // Only a ".bytes" that follows ".lua" was added by AssetPathFor and is taken off again.
    // "Assets/Data/a.bytes" keeps its ending, since that belongs to the file's own name.
    if (Ascii::EndsWithIgnoringCase(relative, std::string(LUA_ENDING) + std::string(TEXT_ASSET_ENDING))) {
        relative.remove_suffix(TEXT_ASSET_ENDING.size());
    }
    if (!IsSafeRelative(relative)) {
        return std::nullopt;
    }
    return std::string(relative);
}

std::optional<std::string> ContentFolders::FileFor(std::string_view assetPath) const {
    const std::optional<std::string> relative = RelativePathForAsset(assetPath);
    if (!relative) {
        return std::nullopt;
    }
    // A folder where the file is missing or cannot be examined passes the search on to the folder
    // before it.
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
        const std::string file = *folder + "/" + *relative;
        std::error_code ec;
        if (fs::is_regular_file(file, ec)) {
            return file;
        }
    }
    return std::nullopt;
}

// Gives nothing both when no folder holds the asset and when its file cannot be read; FileUtil
// logs a failed read.
std::optional<std::vector<uint8_t>> ContentFolders::ReadAsset(std::string_view assetPath) const {
    const std::optional<std::string> file = FileFor(assetPath);
    if (!file) {
        return std::nullopt;
    }
    return FileUtil::ReadAllBytes(*file);
}

std::map<std::string, std::string> ContentFolders::Scan() const {
    std::map<std::string, std::string> assets;
    for (const std::string& folder : folders_) {
        std::error_code ec;
        // An error in ec ends the walk of this folder only: what was found so far stays in the
        // result, and the next folder is still scanned.
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            // A code of its own, so that an entry whose type cannot be read is skipped without
            // ending the walk.
            std::error_code typeError;
            if (!it->is_regular_file(typeError)) {
                continue;
            }
            const std::string file = it->path().generic_string();
            // The iterator builds its paths from `folder`, so the relative part starts after the
            // folder and one slash: for "/c" and "/c/Lua/A.lua" it starts at index 3.
            const std::string relative = file.substr(folder.size() + 1);
            if (!IsSafeRelative(relative)) {
                continue;
            }
            const auto [slot, added] = assets.insert_or_assign(AssetPathFor(relative), file);
            // The newer file always takes the slot; `added` is false when the asset path was
            // already in the map. The insert into the shared set succeeds once per relative path,
            // which keeps later scans from logging it again.
            if (!added && ReportedOverrides().insert(relative).second) {
                Platform::Debug::LogWarning("content: " + relative + " is in more than one content folder; " +
                                            file + " is used");
            }
        }
        if (ec) {
            Platform::Debug::LogWarning("content: " + folder + " cannot be listed fully: " + ec.message());
        }
    }
    return assets;
}

std::optional<std::string> ContentFolders::RelativePathOf(std::string_view file) const {
    for (const std::string& folder : folders_) {
        // The comparison is purely textual, so `file` must be spelled like the stored absolute
        // folders. The slash test keeps "/c/data2/x" from matching "/c/data", and the size test
        // asks for at least one character after the slash.
        if (file.size() > folder.size() + 1 && file.starts_with(folder) && file[folder.size()] == '/') {
            const std::string_view relative = file.substr(folder.size() + 1);
            if (IsSafeRelative(relative)) {
                return std::string(relative);
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> ContentFolders::ModuleOfRelativePath(std::string_view relative) {
    if (!relative.starts_with(LUA_FOLDER) || !relative.ends_with(LUA_ENDING)) {
        return std::nullopt;
    }
    // "Lua/Common/Main.lua" has 19 characters; without 4 at the front and 4 at the end, the 11 of
    // "Common/Main" remain. The prefix and the ending cannot overlap, so the subtraction never
    // goes below zero, and "Lua/.lua" leaves an empty name that is refused next.
    std::string name(
        relative.substr(LUA_FOLDER.size(), relative.size() - LUA_FOLDER.size() - LUA_ENDING.size()));
    if (name.empty() || name.find('.') != std::string::npos) {
        return std::nullopt;  // a file name with a dot cannot be required: the dot would mean a folder
    }
    for (char& c : name) {
        if (c == '/') {
            c = '.';
        }
    }
    return name;
}

}  // namespace Framework
