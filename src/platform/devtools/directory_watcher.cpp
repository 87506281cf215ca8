/*
 * Turns inotify events on a set of folders into a list of file changes. Open watches each given
 * folder and those below it one by one, since an inotify watch does not reach into subfolders;
 * Poll waits for the descriptor and Read drains it. Events carry only a watch descriptor and a
 * bare name, so folders_ supplies the path, and WatchTree, Read and ForgetTree keep it in step as
 * folders come, go and move.
 */
#include "platform/devtools/directory_watcher.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Platform {
namespace {

// IN_ONLYDIR is no event but a condition: adding the watch fails when the path is not a directory.
constexpr uint32_t FOLDER_EVENTS =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_ONLYDIR;

}  // namespace

std::unique_ptr<DirectoryWatcher> DirectoryWatcher::Open(const std::vector<std::string>& folders,
                                                         std::string& error) {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        error = std::string("inotify cannot start: ") + std::strerror(errno);
        return nullptr;
    }
    auto watcher = std::make_unique<DirectoryWatcher>(Key{}, fd);
    for (const std::string& folder : folders) {
        // Without a list, files that are already there do not count as changes, and a folder that
        // is missing is an error.
        if (!watcher->WatchTree(folder, nullptr, error)) {
            return nullptr;
        }
    }
    return watcher;
}

DirectoryWatcher::~DirectoryWatcher() {
    close(fd_);
}

bool DirectoryWatcher::WatchTree(const std::string& folder, std::vector<FileChange>* found,
                                 std::string& error) {
    // The watch is set before the folder is listed, so a file made in between is not missed; it
    // may be reported twice instead, by the listing and by its event.
    const int wd = inotify_add_watch(fd_, folder.c_str(), FOLDER_EVENTS);
    if (wd < 0) {
        // A folder that went away again before it could be watched has nothing left to report.
        if (errno == ENOENT && found != nullptr) {
            return true;
        }
        error = folder + " cannot be watched: " + std::strerror(errno);
        return false;
    }
    folders_[wd] = folder;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        std::error_code typeError;
        // Linked folders are not entered, which also keeps a link to a parent folder from causing
        // endless recursion.
        if (it->is_directory(typeError) && !it->is_symlink(typeError)) {
            if (!WatchTree(path, found, error)) {
                return false;
            }
        } else if (found != nullptr && it->is_regular_file(typeError)) {
            found->push_back({FileChangeKind::Written, path});
        }
    }
    return true;
}

std::vector<FileChange> DirectoryWatcher::Poll(std::chrono::milliseconds timeout) {
    std::vector<FileChange> changes;
    pollfd pfd{fd_, POLLIN, 0};
    const int ready = poll(&pfd, 1, static_cast<int>(std::max<int64_t>(0, timeout.count())));
    if (ready > 0) {
        Read(changes);
    }
    return changes;
}

void DirectoryWatcher::Read(std::vector<FileChange>& changes) {
    // Aligned for inotify_event because the events are read in place through a cast pointer.
    alignas(inotify_event) std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t length = read(fd_, buffer.data(), buffer.size());
        if (length <= 0) {
            return;  // EAGAIN: everything read
        }
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            // Events differ in length by their name field. The offset moves on before any continue
            // below, so a skipped event cannot stall the loop.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // An overflow event belongs to no watch (its wd is -1), so it must be caught before
            // the lookup, which would drop it.
            if ((event->mask & IN_Q_OVERFLOW) != 0) {
                changes.push_back({FileChangeKind::Overflow, {}});
                continue;
            }
            const auto folder = folders_.find(event->wd);
            if (folder == folders_.end()) {
                continue;
            }
            // The kernel removes the watch together with the folder. The IN_IGNORED that follows a
            // deletion then finds no entry and is skipped above.
            if ((event->mask & (IN_DELETE_SELF | IN_IGNORED)) != 0) {
                folders_.erase(folder);
                continue;
            }
            if (event->len == 0) {
                continue;
            }
            const std::string path = folder->second + "/" + event->name;
            if ((event->mask & IN_ISDIR) != 0) {
                if ((event->mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
                    std::string ignored;
                    // Files may have landed in the new folder before its watch existed, so the
                    // walk adds them to the changes as Written.
                    WatchTree(path, &changes, ignored);
                } else if ((event->mask & IN_MOVED_FROM) != 0) {
                    ForgetTree(path);
                }
                continue;
            }
            if ((event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) != 0) {
                changes.push_back({FileChangeKind::Written, path});
            } else if ((event->mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
                changes.push_back({FileChangeKind::Removed, path});
            }
        }
    }
}

void DirectoryWatcher::ForgetTree(const std::string& folder) {
    // The slash keeps "a/b" from also matching its sibling "a/bc".
    const std::string below = folder + "/";
    for (auto it = folders_.begin(); it != folders_.end();) {
        if (it->second == folder || it->second.starts_with(below)) {
            inotify_rm_watch(fd_, it->first);
            it = folders_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Platform
