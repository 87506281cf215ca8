// What the resource update fetches: for each file of the target's versionlist, whether the device holds it
// verified (by the download directory's index, without a stat), whether the app package carries it, or
// what is left to fetch of it; local copies that can never become the listed file are deleted. Only the
// files the index does not vouch for (partial ones, mostly) are looked at on disk. Safe on a worker thread:
// it touches the download directory, its index and the package inventory it is given, nothing else.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundles/bundle_index.h"
#include "platform/bundles/version_list.h"
#include "resources/bundle_inventory.h"

namespace Framework {

class ResUpdatePlan {
  public:
    struct File {
        std::string file;
        int64_t size = 0;
        // What is on disk to go on from (a partial file, or a whole one to be checked): -1 to let the batch
        // look, when the plan did not.
        int64_t bytesOnDisk = -1;
    };

    // A file of the list, named by the list's own text.
    struct Candidate {
        std::string_view name;
        int64_t size = 0;
        // Of the name in any letter case, for the lookups in the index.
        uint64_t hash = 0;
    };

    // Manifest first, then the bundles in list order; a repeated name (in any letter case) keeps its first
    // place and its last size.
    static std::vector<Candidate> Candidates(const Platform::Bundles::VersionList& list);
    static ResUpdatePlan Make(const Platform::Bundles::VersionList& list, const BundleInventory& package,
                              Platform::Bundles::BundleIndex& index, std::stop_token stop = {});
    // Deletes `file` from `directory` (the index first); a failure is logged and otherwise ignored.
    static void DeleteLocal(Platform::Bundles::BundleIndex& index, const std::string& file);

    std::vector<File> files;
    // What is still to be fetched: partial files count only their missing tail.
    int64_t bytes = 0;
    // How the index came by the directory's files.
    Platform::Bundles::BundleIndex::Source source = Platform::Bundles::BundleIndex::Source::Index;
    // The plan was given up (the state was left while it ran).
    bool stopped = false;
};

}  // namespace Framework
