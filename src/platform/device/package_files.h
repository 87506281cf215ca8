// Read access to the files of the installed app package by paths relative to the package directory.
// A path never leads outside the package: not by "..", not as an absolute path, not through a symbolic
// link whose target lies elsewhere. Stateless, so safe from any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

class PackageFiles {
  public:
    PackageFiles() = delete;

    // "\" turned into "/", as the package stores paths.
    static std::string NormalizeSeparators(std::string_view relativePath);
    // The file's place below `packageDir`, lexically checked; throws System::ArgumentException when the
    // path is empty, absolute, holds a NUL or climbs above the package.
    static std::filesystem::path Locate(const std::filesystem::path& packageDir,
                                        std::string_view relativePath);

    // Nothing when the file does not exist. Throws System::ArgumentException for a path outside the package
    // (symbolic links included) and System::IOException when the file exists but cannot be read.
    static std::optional<std::string> ReadText(const std::filesystem::path& packageDir,
                                               std::string_view relativePath);
    // Whether a regular file exists there; throws like ReadText for a path outside the package.
    static bool Exists(const std::filesystem::path& packageDir, std::string_view relativePath);
};

}  // namespace Platform
