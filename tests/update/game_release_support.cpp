/*
 * Builds the test releases by writing small content trees to disk and running the pack tool on
 * them as a child process. The constructor lays down the base content, the overlay and the layout,
 * and both build methods go through one runner that assembles the arguments, checks the exit
 * status and pairs the parsed version list with the bundle names found in the tool's output. The
 * working folder is shared by all of these steps, so it has to stay in place until the last build.
 * The download calculation works only on two such results and touches no files.
 */
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "game_release_fixture.h"
#include "platform/crypto/md5.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace UpdateTests {
namespace {

namespace fs = std::filesystem;
using Platform::Bundles::VersionList;
using Platform::Bundles::VersionListEntry;

constexpr std::chrono::seconds REELPACK_LIMIT{60};

// The two art entries carry no "packaged" flag, and ArtBundles() repeats their names by hand.
// Change both together, because Downloads() treats every bundle outside that list as shipped in
// the package.
constexpr const char* kLayout = R"({"bundles": [
  {"name": "lua_core.u", "files": ["Lua/Common/**"], "packaged": true},
  {"name": "lua_engine.u", "files": ["Lua/Engine/**"], "dependencies": ["lua_core.u"], "packaged": true},
  {"name": "lua_logic.u", "files": ["Lua/Logic/**"], "dependencies": ["lua_core.u"], "packaged": true},
  {"name": "lua_ui.u", "files": ["Lua/UI/**"], "dependencies": ["lua_core.u"], "packaged": true},
  {"name": "art_reels.u", "files": ["Art/Reels/**"]},
  {"name": "art_symbols.u", "files": ["Art/Symbols/**"], "prefix": 32}
]})";

// The game's start prints the resource version it runs on, so a process test can tell 100 from 101.
constexpr const char* kMain = R"(local version = require("Common.Version")
GameMain = {}
function GameMain.Start()
    print("update test game: started on resources " .. tostring(version))
end
print("update test game: loaded resources " .. tostring(version))
return GameMain
)";

VersionList ReadVersionList(const fs::path& cdnDir, int resVersion) {
    const fs::path path = cdnDir / "Android" / VersionList::FileNameFor(resVersion);
    Platform::Bundles::VersionListError error;
    std::optional<VersionList> list = VersionList::Parse(TestSupport::ReadFile(path), &error);
    if (!list) {
        throw std::runtime_error(path.string() + ": " + error.message);
    }
    return *list;
}

// Picks the bundle lines out of the report and skips the rest: "bundle a.u -> 12ab.u: ..." yields
// files["a.u"] = "12ab.u". If a name appears twice, the later line wins.
std::map<std::string, std::string> BundleFiles(const std::string& report) {
    static const std::regex line(R"(^bundle (\S+) -> (\S+):)");
    std::map<std::string, std::string> files;
    std::istringstream lines(report);
    for (std::string text; std::getline(lines, text);) {
        std::smatch match;
        if (std::regex_search(text, match, line)) {
            files[match[1]] = match[2];
        }
    }
    return files;
}

}  // namespace

const std::vector<std::string>& GameRelease::ArtBundles() {
    static const std::vector<std::string> names = {"art_reels.u", "art_symbols.u"};
    return names;
}

fs::path BuiltProgram(const char* envName, const fs::path& relative) {
    fs::path program;
    // A variable that is set but empty counts as unset.
    if (const char* overridden = std::getenv(envName); overridden != nullptr && *overridden != 0) {
        program = overridden;
    } else {
        // Dropping the program's name and then its folder gives the build root: /b/tests/prog
        // becomes /b, and "tools/reelpack" then resolves to /b/tools/reelpack.
        program = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / relative;
    }
    if (access(program.c_str(), X_OK) != 0) {
        throw std::runtime_error(program.string() + " is not built (build the whole tree, or set " + envName +
                                 ")");
    }
    return program;
}

std::string FileMd5(const fs::path& path) {
    const std::string bytes = TestSupport::ReadFile(path);
    return Platform::Crypto::Md5::ToHex(Platform::Crypto::Md5::Hash(bytes));
}

// The same length and seed always give the same text, so unchanged art packs from identical bytes
// in every build.
std::string NoiseText(size_t length, uint32_t seed) {
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+/";
    std::string text(length, ' ');
    uint64_t state = 0x9e3779b97f4a7c15ULL ^ seed;
    for (char& c : text) {
        // The unsigned 64-bit arithmetic wraps by design.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The lowest bits of such a generator repeat after very few steps, so the index comes from
        // bits 33 to 38. The remainder stays within 0 to 63, which covers the 64 characters and
        // never reaches the terminating zero.
        c = alphabet[(state >> 33) % 64];
    }
    return text;
}

GameRelease::GameRelease(fs::path workDir, size_t artBytes) : work_(std::move(workDir)) {
    const fs::path base = work_ / "content";
    TestSupport::WriteFile(base / "Lua/Common/Main.lua", kMain);
    TestSupport::WriteFile(base / "Lua/Common/Version.lua", "return 100\n");
    TestSupport::WriteFile(base / "Lua/Engine/Board.lua", "return { reels = 5 }\n");
    TestSupport::WriteFile(base / "Lua/Logic/Lobby.lua", "return { rooms = {} }\n");
    TestSupport::WriteFile(base / "Lua/UI/LoadingView.lua", "return {}\n");
    TestSupport::WriteFile(base / "Art/Reels/strip.txt", NoiseText(artBytes, 1));
    TestSupport::WriteFile(base / "Art/Symbols/atlas.txt", NoiseText(artBytes, 2));
    // Only changed files go here; the rest come from the base folder. Seeds 3 and 4 give the art
    // new bytes at the same length as before.
    const fs::path next = work_ / "content-101";
    TestSupport::WriteFile(next / "Lua/Common/Version.lua", "return 101\n");
    TestSupport::WriteFile(next / "Art/Reels/strip.txt", NoiseText(artBytes, 3));
    TestSupport::WriteFile(next / "Art/Symbols/atlas.txt", NoiseText(artBytes, 4));
    TestSupport::WriteFile(work_ / "layout.json", kLayout);
}

BuiltRelease GameRelease::BuildPackaged(const fs::path& packageDir, const fs::path& cdnDir) const {
    return Run({work_ / "content"}, cdnDir, packageDir, PACKAGED_VERSION);
}

BuiltRelease GameRelease::BuildNext(const fs::path& cdnDir) const {
    // The base folder comes first and the overlay second, and Run() passes them on in that order.
    // The empty package path means that only the CDN tree is requested.
    return Run({work_ / "content", work_ / "content-101"}, cdnDir, {}, NEXT_VERSION);
}

BuiltRelease GameRelease::Run(const std::vector<fs::path>& content, const fs::path& cdnDir,
                              const fs::path& packageDir, int resVersion) const {
    std::vector<std::string> args = {BuiltProgram("REELSHELL_REELPACK", "tools/reelpack").string()};
    for (const fs::path& folder : content) {
        args.insert(args.end(), {"--content", folder.string()});
    }
    args.insert(args.end(), {"--layout", (work_ / "layout.json").string(), "--out", cdnDir.string(),
                             "--res-version", std::to_string(resVersion), "--app-version", APP_VERSION});
    if (!packageDir.empty()) {
        args.insert(args.end(), {"--package", packageDir.string()});
    }
    for (const fs::path& key : signingKeys_) {
        args.insert(args.end(), {"--sign", key.string()});
    }
    // The version in the name keeps the reports of 100 and 101 apart.
    const fs::path output = work_ / ("reelpack-" + std::to_string(resVersion) + ".txt");
    const int status =
        TestSupport::ChildProcess::Run({.args = args, .env = {}, .outputFile = output}, REELPACK_LIMIT);
    // Read before the status check so that a failure can quote what the tool printed.
    const std::string report = TestSupport::ReadFile(output);
    if (status != 0) {
        throw std::runtime_error("reelpack failed (" + std::to_string(status) + "):\n" + report);
    }
    return {ReadVersionList(cdnDir, resVersion), BundleFiles(report)};
}

// File names contain the MD5, so comparing names compares contents. With 101 over 100 the result
// is the manifest, the new lua_core.u file and both art files, while the unchanged Lua bundles
// drop out.
std::vector<VersionListEntry> GameRelease::Downloads(const BuiltRelease& packaged, const BuiltRelease& next) {
    std::set<std::string> carried;
    for (const auto& [name, file] : packaged.fileOf) {
        // Every bundle of the layout but the art is packaged.
        if (std::find(ArtBundles().begin(), ArtBundles().end(), name) == ArtBundles().end()) {
            carried.insert(file);
        }
    }
    // The manifest goes in first and unconditionally, without a check against the package.
    std::vector<VersionListEntry> downloads = {{next.list.manifestFile, next.list.manifestSize}};
    for (const VersionListEntry& entry : next.list.files) {
        if (!carried.contains(entry.name)) {
            downloads.push_back(entry);
        }
    }
    return downloads;
}

}  // namespace UpdateTests
