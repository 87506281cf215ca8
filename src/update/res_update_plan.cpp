#include "update/res_update_plan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <system_error>

#include "base/ascii.h"
#include "platform/bundles/bundle_names.h"
#include "platform/bundles/file_name_table.h"
#include "platform/engine/debug.h"
#include "update/res_update.h"

namespace Framework {
namespace {

namespace fs = std::filesystem;
using Platform::Bundles::BundleIndex;
using Platform::Bundles::BundleNames;
using Platform::Bundles::VersionListEntry;

// Looked at every so many files for a request to stop.
constexpr size_t STOP_CHECK_INTERVAL = 1024;

class DirectoryFd {
  public:
    explicit DirectoryFd(const fs::path& directory) : fd_(open(directory.c_str(), O_RDONLY | O_DIRECTORY)) {}
    ~DirectoryFd() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    DirectoryFd(const DirectoryFd&) = delete;
    DirectoryFd& operator=(const DirectoryFd&) = delete;

    // The length of a file of the directory; -1 when it is not there (any more).
    int64_t Length(std::string_view name) const {
        struct stat info {};
        const std::string path(name);
        if (fd_ < 0 || fstatat(fd_, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode)) {
            return -1;
        }
        return static_cast<int64_t>(info.st_size);
    }

  private:
    int fd_;
};

// One candidate's local state: the file under its final name, else its partial file, else nothing.
// Only while the index is being read: `name` is the index's own.
struct Local {
    std::string_view name;
    int64_t length = 0;
    bool found = false;
    bool partial = false;
    bool vouched = false;
};

Local FindLocal(const ResUpdatePlan::Candidate& candidate, const BundleIndex::Files& files,
                const DirectoryFd& dir) {
    Local local;
    const std::string_view file = candidate.name;
    const BundleIndex::Files::Entry* at = files.FindEntry(file, candidate.hash);
    if (at == nullptr) {
        at = files.FindEntry(std::string(file) + std::string(BundleNames::PART_ENDING));
        local.partial = at != nullptr;
    }
    if (at == nullptr) {
        return local;
    }
    local.name = at->name;
    local.vouched = !local.partial && at->value.length != BundleIndex::NOT_VOUCHED;
    local.length = local.vouched ? at->value.length : dir.Length(local.name);
    local.found = local.length >= 0;
    if (!local.found) {
        local = Local{};
    }
    return local;
}

}  // namespace

std::vector<ResUpdatePlan::Candidate> ResUpdatePlan::Candidates(const Platform::Bundles::VersionList& list) {
    std::vector<Candidate> candidates;
    candidates.reserve(list.files.size() + 1);
    Platform::Bundles::FileNameTable<size_t, std::string_view> places;
    places.Reserve(list.files.size() + 1);
    const auto take = [&](std::string_view name, int64_t size) {
        const uint64_t hash = decltype(places)::Hash(name);
        if (const size_t* at = places.Find(name, hash)) {
            candidates[*at].size = size;
            return;
        }
        places.Set(name, candidates.size(), hash);
        candidates.push_back({name, size, hash});
    };
    take(list.manifestFile, list.manifestSize);
    for (const VersionListEntry& entry : list.files) {
        take(entry.name, entry.size);
    }
    return candidates;
}

ResUpdatePlan ResUpdatePlan::Make(const Platform::Bundles::VersionList& list, const BundleInventory& package,
                                  BundleIndex& index, std::stop_token stop) {
    const std::vector<Candidate> candidates = Candidates(list);
    ResUpdatePlan plan;
    std::vector<std::string> deletions;
    plan.source = index.Read([&](const BundleIndex::Files& files) {
        const DirectoryFd dir(index.Directory());
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (i % STOP_CHECK_INTERVAL == 0 && stop.stop_requested()) {
                plan.stopped = true;
                return;
            }
            const Candidate& candidate = candidates[i];
            Local local = FindLocal(candidate, files, dir);
            const bool whole =
                local.found && !local.partial && candidate.size > 0 && local.length == candidate.size;
            // A file the index does not vouch for is believed at its length only when no hash can check it;
            // with one, the batch checks it in place instead of fetching it again.
            if (whole && (local.vouched || ResUpdate::HashOf(std::string(candidate.name)).empty())) {
                continue;
            }
            if (package.Contains(candidate.name)) {
                // The package copy is used instead.
                if (local.found && local.length > 0) {
                    deletions.emplace_back(local.name);
                }
                continue;
            }
            // Without a local copy there is nothing to delete, even when a broken list gives a negative size.
            if (local.found && local.length > candidate.size) {
                deletions.emplace_back(local.name);
                local = Local{};
            }
            const int64_t onDisk = local.partial || whole ? local.length : -1;
            plan.files.push_back({std::string(candidate.name), candidate.size, local.found ? onDisk : 0});
            // A short file under the final name is no prefix the plan counts on: it is planned whole.
            plan.bytes += candidate.size - (local.partial || whole ? local.length : 0);
        }
    });
    if (plan.source == BundleIndex::Source::Unreadable) {
        Platform::Debug::LogWarning("ResUpdate: scan persistent failed cannot read " +
                                    index.Directory().string());
    }
    for (const std::string& file : deletions) {
        DeleteLocal(index, file);
    }
    if (!deletions.empty()) {
        index.Save();
    }
    return plan;
}

void ResUpdatePlan::DeleteLocal(BundleIndex& index, const std::string& file) {
    // Refused by the versionlist already; checked again because the name is joined to the download directory.
    if (!BundleNames::IsPlainFileName(file)) {
        Platform::Debug::LogWarning("ResUpdate: delete local " + file + " failed not a plain file name");
        return;
    }
    index.Remove(file);
    std::error_code error;
    fs::remove(index.Directory() / file, error);
    if (error) {
        Platform::Debug::LogWarning("ResUpdate: delete local " + file + " failed " + error.message());
    }
}

}  // namespace Framework
