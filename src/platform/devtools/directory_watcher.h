// Tells which files below some folders changed, through inotify: a file written and closed or moved in, a
// file removed or moved away. Folders created (or moved in) later are watched too, and the files they
// bring count as written. Nothing waits unless asked, and then at most for the time given. One object
// belongs to one thread.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Platform {

enum class FileChangeKind {
    Written,
    Removed,
    // The kernel dropped events: anything below the folders may have changed.
    Overflow,
};

struct FileChange {
    FileChangeKind kind = FileChangeKind::Written;
    std::string path;  // empty for Overflow
};

class DirectoryWatcher {
    struct Key {
        explicit Key() = default;
    };

  public:
    // Null, with the reason in `error`, when inotify cannot start or a folder cannot be watched.
    static std::unique_ptr<DirectoryWatcher> Open(const std::vector<std::string>& folders,
                                                  std::string& error);
    ~DirectoryWatcher();
    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    // What changed since the last call, in the order it happened; waits at most `timeout` for the first
    // event (zero: not at all).
    std::vector<FileChange> Poll(std::chrono::milliseconds timeout);

    // Folders watched now.
    size_t WatchCount() const { return folders_.size(); }

    DirectoryWatcher(Key, int fd) : fd_(fd) {}

  private:
    // Watches `folder` and every folder below it; with `found`, also lists the files there as written.
    bool WatchTree(const std::string& folder, std::vector<FileChange>* found, std::string& error);
    void Read(std::vector<FileChange>& changes);
    // A folder moved away would keep its watches under its old path.
    void ForgetTree(const std::string& folder);

    int fd_;
    std::unordered_map<int, std::string> folders_;  // watch descriptor -> folder path
};

}  // namespace Platform
