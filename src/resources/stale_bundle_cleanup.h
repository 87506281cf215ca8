// Removes bundle files that an update left behind: every file directly in the download directory whose
// name the keep set does not hold (names compared ignoring case), and brings the directory's index up to
// date. The keep set is built on the main thread before the worker starts; the worker touches nothing but
// that directory's files and its index.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/bundles/manifest.h"
#include "platform/bundles/versions_registry.h"

namespace Framework {

class StaleBundleCleanup {
  public:
    // Lower-cased names.
    using KeepSet = std::set<std::string>;

    // Every manifest bundle's file, the "Main" entry's manifest file and versions.json; nothing when there
    // is no manifest or it has no bundle, or no registry with a "Main" entry that names a file.
    static std::optional<KeepSet> BuildKeepSet(const Platform::Bundles::Manifest* manifest,
                                               const Platform::Bundles::VersionsRegistry* registry);
    // The cleanup itself, on the calling thread. Any error ends it with a warning; subdirectories stay.
    static void Run(const std::string& directory, const KeepSet& keep);
    static std::jthread Start(std::string directory, KeepSet keep);
};

}  // namespace Framework
