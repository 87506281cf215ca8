/*
 * Deletes the files of a download directory whose names a keep set does not hold. BuildKeepSet
 * collects the names, or answers nothing when they would be incomplete; Start moves them into a
 * worker thread, where Run lists the directory, deletes the strays and rereads the index.
 */
#include "resources/stale_bundle_cleanup.h"
#include "base/ascii.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "boot/version_manager.h"
#include "platform/bundles/bundle_index.h"
#include "platform/bundles/bundle_names.h"
#include "platform/engine/debug.h"

namespace Framework {

using Platform::Bundles::BundleNames;

std::optional<StaleBundleCleanup::KeepSet> StaleBundleCleanup::BuildKeepSet(
    const Platform::Bundles::Manifest* manifest, const Platform::Bundles::VersionsRegistry* registry) {
    // An empty keep set would make Run delete every file, so without bundles or a registry there
    // is no set at all.
    if (manifest == nullptr || manifest->Bundles().empty() || registry == nullptr) {
        return std::nullopt;
    }
    const Platform::Bundles::ManifestVersion* main = registry->Find(VersionManager::ManifestName);
    if (main == nullptr || main->FileName().empty() || main->hash.empty()) {
        return std::nullopt;
    }
    KeepSet keep;
    for (const auto& bundle : manifest->Bundles()) {
        keep.insert(Ascii::ToLower(bundle.file));
    }
    keep.insert(Ascii::ToLower(main->FileName()));
    keep.insert(Ascii::ToLower(VersionManager::VersionsFileName));
    return keep;
}

namespace {

void Fail(const std::string& message) {
    Platform::Debug::LogWarning("StartGame: bundle cleanup failed (not blocking) " + message);
}

}  // namespace

void StaleBundleCleanup::Run(const std::string& directory, const KeepSet& keep) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Names are gathered first so that deleting does not disturb the listing.
    std::vector<fs::path> stale;
    fs::directory_iterator it(directory, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            continue;
        }
        // A file Lua_UI.u is looked up as lua_ui.u, the form BuildKeepSet stores.
        if (keep.count(Ascii::ToLower(it->path().filename().string())) == 0) {
            stale.push_back(it->path());
        }
    }
    if (error) {
        Fail(directory + ": " + error.message());
        return;
    }
    const std::shared_ptr<Platform::Bundles::BundleIndex> index =
        Platform::Bundles::BundleIndex::For(directory);
    for (const fs::path& path : stale) {
        Platform::Debug::Log("StartGame: cleanup stale " + path.filename().string());
        // The entry leaves the index before the file is deleted, so the index does not keep a name
        // whose file is gone.
        index->Remove(path.filename().string());
        // A file that is already gone also gives false, but sets no error. A real error ends the
        // loop, and the index is still reread.
        if (!fs::remove(path, error) && error) {
            Fail(path.string() + ": " + error.message());
            break;
        }
    }
    // The directory is read again here, in the background, rather than by the next update's plan: that one
    // then finds the index as current as the directory and reads neither.
    index->Read([](const Platform::Bundles::BundleIndex::Files&) {});
}

// The caller must hold the returned jthread: destroying it joins, which blocks until Run has
// ended.
std::jthread StaleBundleCleanup::Start(std::string directory, KeepSet keep) {
    return std::jthread([directory = std::move(directory), keep = std::move(keep)] { Run(directory, keep); });
}

}  // namespace Framework
