// Reloads the game when a file under its content folders is saved (reelshell --content DIR --watch): the
// changes of a save settle for a moment (editors write, rename and delete in bursts), then a changed Lua
// source is compiled first, and only a source that compiles replaces the running code, through a reboot of
// the game or, with --watch=modules, in place. A broken save is reported with its file and line and the game
// goes on with its old code. Main thread only, between frames.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/dev_loop_options.h"
#include "platform/devtools/directory_watcher.h"
#include "util/content_folders.h"

namespace App {

class ContentWatch {
  public:
    // Quiet time after the last change of a save before it is taken.
    static constexpr double SETTLE_SECONDS = 0.04;
    // A change is taken at the latest this long after it came, even while others keep coming.
    static constexpr double MAX_DELAY_SECONDS = 0.12;

    // Null, with the reason, when the folders cannot be watched.
    static std::unique_ptr<ContentWatch> Open(std::shared_ptr<const Framework::ContentFolders> folders,
                                              WatchMode mode, std::string& error);
    ContentWatch(std::shared_ptr<const Framework::ContentFolders> folders, WatchMode mode,
                 std::unique_ptr<Platform::DirectoryWatcher> watcher);

    // Takes what changed and, once a save has settled, reloads. Time is the engine's real time.
    void Pump();

    // What the watch did so far, for the log and for tests.
    int Reboots() const { return reboots_; }
    int ModulesReloaded() const { return modulesReloaded_; }
    int SavesRefused() const { return savesRefused_; }

  private:
    struct Change {
        std::string path;
        std::string relative;
    };

    void Take(const std::vector<Platform::FileChange>& changes, double now);
    static bool ReadyForReload();
    void Apply();
    // The files of the save that count, each once (all of them with `everything`); removed files are reported
    // and left out.
    std::vector<Change> Sort(bool everything);
    // Every changed Lua source compiles; the others are reported with file and line.
    std::vector<Change> Compiling(const std::vector<Change>& changes);
    bool ReloadInPlace(const std::vector<Change>& changes);
    void Reboot(const std::string& reason);

    std::shared_ptr<const Framework::ContentFolders> folders_;
    WatchMode mode_;
    std::unique_ptr<Platform::DirectoryWatcher> watcher_;
    std::set<std::string> written_;
    // Files removed in this save that it did not write first (those were an editor's temporary files).
    std::set<std::string> removed_;
    bool overflow_ = false;
    double firstChange_ = -1;
    double lastChange_ = -1;
    std::set<std::string> reportedShadowed_;
    int reboots_ = 0;
    int modulesReloaded_ = 0;
    int savesRefused_ = 0;
};

}  // namespace App
