// The command line of reelpack: where the content and layout are, where the release goes, and the
// versions the release announces.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Reelpack {

struct ReelpackOptions {
    // In command-line order: a file of a later folder replaces the file of the same relative path in an
    // earlier one, so a release can be described as a base folder plus what changed in it.
    std::vector<std::string> contentDirs;
    std::string layoutFile;
    std::string outDir;
    std::string packageDir;  // empty: no app package output
    int resVersion = 0;
    std::string appVersion;
    std::string serverCode;
    std::string reviewAppVersion;  // empty: no "Review" node
    int reviewResVersion = 0;      // 0: the release's resource version
    std::string reviewServerCode = "review";
    bool quiet = false;
    // Private key files (--sign, repeatable): each versionlist gets a signature file with one signature
    // per key.
    std::vector<std::string> signingKeys;

    // Nothing, with the reason in `error`, for a bad command line; `help` is set for --help.
    static std::optional<ReelpackOptions> Parse(int argc, char** argv, std::string& error, bool& help);
    static const char* Usage();
};

}  // namespace Reelpack
