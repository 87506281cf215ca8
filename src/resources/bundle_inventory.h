// A parsed versionlist: the manifest file of a resource version and the size of every bundle file it
// lists. The app package carries one of its own (Package), read once, which tells which files the device
// never needs to download. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/ascii.h"

namespace Framework {

class BundleInventory {
  public:
    std::string ManifestFile;
    int64_t ManifestSize = 0;
    // Later lines of the list; a repeated name keeps its last size.
    std::map<std::string, int64_t, Ascii::IgnoreCaseLess> Bundles;
    // Every line's size, repeats counted each time.
    int64_t TotalBytes = 0;
    // True for a package inventory that was found.
    bool IsLoaded = false;

    // Nothing for an empty text, a text without a usable line, or a list naming anything but a plain file
    // name (the names are joined to directories, so such a list is refused whole and logged).
    static std::optional<BundleInventory> Parse(std::string_view text);

    bool Contains(std::string_view file) const;

    // The app package's own versionlist "Bundles/versionlist_<packaged version>.txt", read on first use;
    // an empty, not-loaded inventory when it is missing or refused.
    static const BundleInventory& Package();
    // Forgets the package inventory, so the next use reads it again (a new engine run).
    static void ResetPackage();

  private:
    static std::optional<BundleInventory>& PackageSlot();
};

}  // namespace Framework
