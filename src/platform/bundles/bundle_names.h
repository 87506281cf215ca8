// The naming rules of the package: which file names from outside (manifests, versionlists, the versions
// registry) may be joined to a directory, which asset paths are well formed, and how bundle files end.
#pragma once

#include <string>
#include <string_view>

namespace Platform::Bundles {

class BundleNames {
  public:
    BundleNames() = delete;

    static constexpr size_t MAX_FILE_NAME_LENGTH = 255;

    // A name that stays inside the directory it is joined to: not empty, at most 255 bytes, no "/" or "\",
    // no NUL or other control character, not "." and containing no "..".
    static bool IsPlainFileName(std::string_view name);
    // An asset path as the index and the manifest store it: not empty, at most 1024 bytes, segments
    // separated by single "/", none of them empty, "." or "..", no "\" and no control character.
    static bool IsAssetPath(std::string_view path);
    // The name after the last "/".
    static std::string_view FinalComponent(std::string_view path);

    // The file-name ending of bundle files; names and paths of the package ignore letter case the ASCII way
    // (base/ascii.h).
    static constexpr std::string_view BUNDLE_ENDING = ".u";
    // What a download batch calls a file until it has arrived whole and verified.
    static constexpr std::string_view PART_ENDING = ".part";
};

}  // namespace Platform::Bundles
