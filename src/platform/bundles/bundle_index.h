// Which files of a download directory are complete and verified, with their lengths, so that planning an
// update against a directory of many thousand files needs no stat per file. The download engine adds each
// file it has verified and renamed into place; whoever deletes or renames a file away says so first. The
// index is saved beside the directory as "<directory>.index" (outside it, so that its own writes do not
// count as changes of the directory).
//
// What the directory really holds is checked before the index is believed: the directory's identity and
// change time (one stat) are kept with the index as of the last full reading of the directory, and any
// change since (a file created, deleted or renamed, by anyone) leads to a new reading of its names and
// inode numbers, without a stat per file. A file that is missing, or whose inode changed (replaced), is
// not vouched for any more. A missing or damaged index is rebuilt from a scan that takes every file's length
// as it is. A file changed in place (truncated, overwritten) keeps its name and inode; it is found when its
// length is checked at use (the resource handler), which then removes it.
//
// Threading: every member is safe from any thread (one lock; Read holds it while its reader runs).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bundles/file_name_table.h"

namespace Platform::Bundles {

class BundleIndex {
  public:
    static constexpr std::string_view FILE_ENDING = ".index";

    struct File {
        // The length of a file the index vouches for; NOT_VOUCHED for a file that is there but was not
        // verified here (a partial file, a file replaced behind the index's back): its length needs a stat.
        int64_t length = NOT_VOUCHED;
        uint64_t inode = 0;
    };
    static constexpr int64_t NOT_VOUCHED = -1;
    // Keyed by the name on disk; found by any letter case.
    using Files = FileNameTable<File>;

    // How a Read came by its files: the saved index as it was, a new reading of the names, a scan of every
    // file's length (no usable index), no directory at all, or a directory that could not be read (the
    // reader is given no files).
    enum class Source { Index, Listing, Scan, NoDirectory, Unreadable };

    // The one index of `directory` in this process.
    static std::shared_ptr<BundleIndex> For(const std::filesystem::path& directory);
    // Forgets every index held in memory, so the next use reads the saved ones again (a new engine run).
    static void ForgetLoaded();

    explicit BundleIndex(std::filesystem::path directory);
    BundleIndex(const BundleIndex&) = delete;
    BundleIndex& operator=(const BundleIndex&) = delete;

    const std::filesystem::path& Directory() const { return directory_; }
    std::filesystem::path IndexPath() const;

    // Brings the index in line with the directory (see above) and hands every file directly in it to
    // `reader`, under the lock. Saves the index when the check changed it.
    Source Read(const std::function<void(const Files&)>& reader);

    // `name` has just been verified at `length` and renamed into place.
    void Add(const std::string& name, int64_t length);
    // `name` is about to be deleted or renamed away.
    void Remove(const std::string& name);
    // `name` stays, but is no longer vouched for (found damaged, kept as a prefix to resume from).
    void Disown(const std::string& name);
    // Writes the index beside the directory (a new file renamed over the old one); false when it cannot.
    bool Save();

  private:
    struct Stamp {
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t changeSeconds = 0;
        int64_t changeNanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };

    static std::optional<Stamp> StampOf(const std::filesystem::path& directory);
    void EnsureLoaded();
    bool Load();
    Source Check();
    bool Rescan(bool keepLengths);
    bool SaveLocked();

    const std::filesystem::path directory_;
    std::mutex mutex_;
    bool loaded_ = false;
    // Nothing usable was saved: the next check scans every file.
    bool rebuild_ = false;
    bool dirty_ = false;
    Files files_;
    // The directory as of the last full reading of it; empty: read it again.
    std::optional<Stamp> stamp_;
};

}  // namespace Platform::Bundles
