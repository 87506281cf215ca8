/*
 * Turns raw file events into a single reload of the game. Pump takes the events between frames and
 * Take files them under written_ or removed_; once they settle, Apply has Sort pick the files that
 * count and Compiling drop the Lua sources that do not compile. What is left is reloaded in place
 * or leads to a reboot, depending on the mode. The two sets, the overflow flag and the two
 * timestamps carry the pending save from one Pump to the next, and they are kept while the game is
 * not ready to reload.
 */
#include "app/content_watch.h"

#include <filesystem>
#include <system_error>

#include "boot/my_game_manager.h"
#include "lua_bridge/devtools/lua_module_reloader.h"
#include "lua_bridge/devtools/lua_syntax_check.h"
#include "lua_bridge/g_lua_env.h"
#include "lua_bridge/lua_script_loader.h"
#include "lua_bridge/zlua_native.h"
#include "platform/engine/debug.h"
#include "platform/engine/time.h"
#include "util/file_util.h"

namespace App {
namespace {

using Framework::ContentFolders;
using Framework::Core::MyGameManager;

// With the error_code overload a file that vanishes or cannot be examined gives false instead of
// an exception. A directory gives false too.
bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Files that editors write beside the one being saved (swap files, backups, vim's probe "4913").
bool IsEditorScratch(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (name.empty() || name.front() == '.' || name.front() == '#' || name.back() == '~') {
        return true;
    }
    for (const char* ending : {".swp", ".swx", ".tmp", ".bak", ".part"}) {
        if (name.ends_with(ending)) {
            return true;
        }
    }
    // The name is not empty here, so finding no other character means it is all digits: "4913" is
    // scratch, "4913.lua" is not.
    return name.find_first_not_of("0123456789") == std::string::npos;
}

// The comparison is case-sensitive: a file ending in ".LUA" skips the syntax check and counts as
// an asset.
bool IsLuaSource(const std::string& relative) {
    return relative.ends_with(".lua");
}

std::string ListOf(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

}  // namespace

std::unique_ptr<ContentWatch> ContentWatch::Open(std::shared_ptr<const ContentFolders> folders,
                                                 WatchMode mode, std::string& error) {
    auto watcher = Platform::DirectoryWatcher::Open(folders->Folders(), error);
    if (!watcher) {
        return nullptr;
    }
    Platform::Debug::Log("content: watching " + std::to_string(watcher->WatchCount()) + " folders; a save " +
                         (mode == WatchMode::Modules ? "reloads its modules in place" : "reboots the game"));
    return std::make_unique<ContentWatch>(std::move(folders), mode, std::move(watcher));
}

ContentWatch::ContentWatch(std::shared_ptr<const ContentFolders> folders, WatchMode mode,
                           std::unique_ptr<Platform::DirectoryWatcher> watcher)
    : folders_(std::move(folders)), mode_(mode), watcher_(std::move(watcher)) {}

// A negative firstChange_ means nothing is pending. Zero milliseconds keeps the poll from holding
// up the frame.
void ContentWatch::Pump() {
    const double now = Platform::Time::RealtimeSinceStartup();
    Take(watcher_->Poll(std::chrono::milliseconds(0)), now);
    if (firstChange_ < 0) {
        return;
    }
    // Waits while the save is both still moving and still young. One write at 1.00 is applied by
    // the first Pump from about 1.04 on; with a new write every 0.03 s the quiet time never comes,
    // and the age limit applies the batch from about 1.12 on.
    if (now - lastChange_ < SETTLE_SECONDS && now - firstChange_ < MAX_DELAY_SECONDS) {
        return;
    }
    Apply();
}

// Reduces the events to the last known state of each path, so a path is never in both sets.
void ContentWatch::Take(const std::vector<Platform::FileChange>& changes, double now) {
    for (const Platform::FileChange& change : changes) {
        if (change.kind == Platform::FileChangeKind::Overflow) {
            // An overflow names no file to record, but it still starts the clock below, so Apply
            // runs even if no other event follows.
            overflow_ = true;
        } else if (IsEditorScratch(change.path)) {
            // Skips the timestamps as well: an editor's swap file neither starts a reload nor
            // delays one.
            continue;
        } else if (change.kind == Platform::FileChangeKind::Written) {
            written_.insert(change.path);
            // A file that is deleted and then written again counts as written, which avoids a
            // false report of its removal.
            removed_.erase(change.path);
        } else if (written_.erase(change.path) == 0) {
            removed_.insert(change.path);
        }
        if (firstChange_ < 0) {
            firstChange_ = now;
        }
        lastChange_ = now;
    }
}

// Consumes written_ and removed_, so each save is looked at once. Collecting into a set means a
// file that was both reported and found by the scan appears once in the result.
std::vector<ContentWatch::Change> ContentWatch::Sort(bool everything) {
    std::vector<Change> changes;
    std::set<std::string> paths = std::move(written_);
    if (everything) {
        for (const auto& [assetPath, file] : folders_->Scan()) {
            paths.insert(file);
        }
    }
    // A file replaced by a rename mid-save was reported removed first; what counts is whether it is there.
    for (const std::string& path : removed_) {
        if (Exists(path)) {
            paths.insert(path);
        } else if (const auto relative = folders_->RelativePathOf(path)) {
            Platform::Debug::LogWarning("content: " + *relative +
                                        " was removed; the running game keeps what it "
                                        "loaded from it");
        }
    }
    // A moved-from set has no guaranteed content, so written_ is cleared explicitly before new
    // events go into it.
    written_.clear();
    removed_.clear();
    for (const std::string& path : paths) {
        const auto relative = folders_->RelativePathOf(path);
        // A path outside the content folders, or one that has disappeared since its event, has
        // nothing to reload.
        if (!relative || !Exists(path)) {
            continue;
        }
        // Of several folders holding the same asset, the game reads just the one FileFor names. A
        // save to another copy would change nothing in the game, so it must not cause a reload.
        const auto winner = folders_->FileFor(ContentFolders::AssetPathFor(*relative));
        if (winner && *winner != path) {
            // insert reports whether the path was new, so repeated saves of an overridden file
            // give one warning for the life of the watch.
            if (reportedShadowed_.insert(path).second) {
                Platform::Debug::LogWarning("content: " + path + " changed, but " + *winner +
                                            " overrides it; the change is not used");
            }
            continue;
        }
        changes.push_back({path, *relative});
    }
    return changes;
}

// Files that are not Lua pass unchecked. Apply compares the size of the result with the input to
// learn whether a source was refused, so each refused or unreadable source has to be left out
// here.
std::vector<ContentWatch::Change> ContentWatch::Compiling(const std::vector<Change>& changes) {
    std::vector<Change> good;
    for (const Change& change : changes) {
        if (!IsLuaSource(change.relative)) {
            good.push_back(change);
            continue;
        }
        const auto source = Framework::FileUtil::ReadAllText(change.path);
        if (!source) {
            Platform::Debug::LogWarning("content: " + change.path + " cannot be read; the old code stays");
            continue;
        }
        // Named relative to its folder: Lua shortens long chunk names from the front in its messages.
        if (const auto error = ZLua::LuaSyntaxCheck::Check(*source, "@" + change.relative)) {
            ++savesRefused_;
            // Cuts the relative path and the separator before it off the end: for "/g/ui/main.lua"
            // and "ui/main.lua" that is 14 - 11 - 1 = 2 characters, "/g".
            const std::string folder = change.path.substr(0, change.path.size() - change.relative.size() - 1);
            Platform::Debug::LogError("content: " + *error + " (in " + folder +
                                      ") -- the game keeps running the old code");
            continue;
        }
        good.push_back(change);
    }
    return good;
}

// A reboot under way (or a game not started yet) takes the changes once it is done.
bool ContentWatch::ReadyForReload() {
    // HasInstance comes first because the next test dereferences the instance.
    return MyGameManager::HasInstance() && MyGameManager::Instance()->HasGameStart &&
           !Framework::GLuaEnv::IsResetPending();
}

// Returning early leaves the sets, the flag and the timestamps untouched, so each later Pump tries
// again until the game is ready.
void ContentWatch::Apply() {
    if (!ReadyForReload()) {
        return;
    }
    // Lost events may have been any change: every file counts as saved, so every source is compiled first.
    const bool everything = std::exchange(overflow_, false);
    std::vector<Change> changes = Sort(everything);
    // Ends the pending save; the next event starts a new settle period.
    firstChange_ = -1;
    lastChange_ = -1;
    const size_t saved = changes.size();
    changes = Compiling(changes);
    // A broken source keeps the old code everywhere: a reboot now would start the game without it.
    if (changes.empty() || ((mode_ == WatchMode::Reboot || everything) && changes.size() < saved)) {
        return;
    }
    // After an overflow even Modules mode reboots, since the files that really changed are not
    // known.
    if (everything) {
        Reboot("the change list overflowed, anything may have changed");
        return;
    }
    std::vector<std::string> names;
    for (const Change& change : changes) {
        names.push_back(change.relative);
    }
    if (mode_ == WatchMode::Modules && ReloadInPlace(changes)) {
        return;
    }
    Reboot(ListOf(names) + " changed");
}

// False when the save needs a reboot: a file that is no module, or a module that cannot change in place.
bool ContentWatch::ReloadInPlace(const std::vector<Change>& changes) {
    // The whole list is checked before a module is touched, so a save that mixes modules with
    // other assets goes to the reboot without running new module code first.
    for (const Change& change : changes) {
        if (!ContentFolders::ModuleOfRelativePath(change.relative)) {
            return false;
        }
    }
    if (!ZLua::ZLuaNative::HasDomain() || Framework::GLuaEnv::IsResetPending()) {
        return false;
    }
    bool reloaded = false;
    for (const Change& change : changes) {
        const std::string module = *ContentFolders::ModuleOfRelativePath(change.relative);
        // The file is read again after the syntax check, so it may be gone by now; that module is
        // then passed over.
        const auto source = Framework::FileUtil::ReadAllText(change.path);
        if (!source) {
            continue;
        }
        const std::string chunkName = "@" + Framework::LuaScriptLoader::ScriptPath(module);
        const ZLua::ModuleReloadResult result =
            ZLua::LuaModuleReloader::Reload(ZLua::ZLuaNative::Domain(), module, *source, chunkName);
        switch (result.outcome) {
            case ZLua::ModuleReloadOutcome::Reloaded:
                reloaded = true;
                ++modulesReloaded_;
                Platform::Debug::Log("content: reloaded " + module + " in place");
                if (result.onReloadFailed) {
                    Platform::Debug::LogError("content: " + module + ".on_reload failed: " + result.message);
                }
                break;
            // Counts as handled and asks for no reboot: the module has no running code to replace.
            case ZLua::ModuleReloadOutcome::NotLoaded:
                Platform::Debug::Log("content: " + module + " is not loaded yet; its next require reads it");
                break;
            case ZLua::ModuleReloadOutcome::CompileError:
            case ZLua::ModuleReloadOutcome::RunError:
                // A failed module does not stop the loop; the modules after it are still reloaded.
                ++savesRefused_;
                Platform::Debug::LogError("content: reloading " + module +
                                          " failed, its old code stays: " + result.message);
                break;
            case ZLua::ModuleReloadOutcome::NotReloadable:
            case ZLua::ModuleReloadOutcome::Busy:
                Platform::Debug::Log("content: " + module + " cannot be reloaded in place (" +
                                     result.message + "); rebooting instead");
                // Modules reloaded earlier in this loop get no notification, since the caller
                // reboots the game next.
                return false;
        }
    }
    // Sent once for the whole batch, after its last module, and not at all when no module changed.
    if (reloaded) {
        Framework::GLuaEnv::NotifyModulesReloaded();
    }
    return true;
}

// Dereferences the game manager's instance, which Apply has checked through ReadyForReload before
// it gets here.
void ContentWatch::Reboot(const std::string& reason) {
    ++reboots_;
    Platform::Debug::Log("content: " + reason + "; rebooting the game");
    MyGameManager::RunRoutine(MyGameManager::Instance()->Reboot());
}

}  // namespace App
