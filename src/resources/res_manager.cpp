/*
 * Chooses the manifest of the installed resources, publishes it to AssetBundles and answers
 * lookups and loads against it. A lookup goes from a package path to an asset, to its bundle and
 * on to a file on the device. The published registry and currentManifest_ are set together and
 * belong together; Forget clears both, while Reset leaves the registry alone. Loads are passed on
 * to AssetBundles, and the class itself holds only the bundle requests in residentBundles_.
 * Damaged or missing downloads found on the way go to InstallRepair.
 */
#include "resources/res_manager.h"
#include "base/ascii.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "boot/define.h"
#include "boot/version_manager.h"
#include "platform/bundles/asset_bundles.h"
#include "platform/bundles/bundle_index.h"
#include "platform/bundles/bundle_names.h"
#include "platform/bundles/file_hasher.h"
#include "platform/engine/debug.h"
#include "resources/boot_skin_loader.h"
#include "resources/bundle_inventory.h"
#include "resources/install_repair.h"
#include "resources/res_bundle_handler.h"
#include "resources/stale_bundle_cleanup.h"
#include "util/logger.h"

namespace Framework {

using Platform::Bundles::AssetBundles;
using Platform::Bundles::AssetKind;
using Platform::Bundles::BundleNames;
using Platform::Bundles::BundleRef;
using Platform::Bundles::ManifestVersion;

namespace {

// The worker of the last stale cleanup; joined before the next one starts and at process end.
std::jthread& CleanupWorker() {
    static std::jthread worker;
    return worker;
}

}  // namespace

// When no manifest can be assembled this returns with initialized_ still false. The order matters:
// preloading looks its bundles up in the manifest, and the handler factory must be set before the
// first of them is loaded. A Lua bundle that fails to preload is logged and does not stop the
// start.
Platform::Routine ResManager::Initialize() {
    if (initialized_) {
        co_await Shutdown();
    }
    if (!TryAssembleManifest(false)) {
        co_return;
    }
    ResBundleHandler::Install();
    if (!BootSkinLoader::IsInstalled()) {
        BootSkinLoader::Install();
    }
    co_await PreloadLuaBundles();
    initialized_ = true;
    Logger::Log("ResManager: initialized, {0} assets, {1} bundles", currentManifest_->Assets().size(),
                currentManifest_->Bundles().size());
}

// Does nothing when not initialized. Otherwise the state is cleared before the wait, so
// initialized_ is already false during the half second until the routine ends.
Platform::Routine ResManager::Shutdown() {
    if (!initialized_) {
        co_return;
    }
    ReleaseRequests();
    Forget();
    co_await Platform::WaitForSeconds{0.5};
}

// Unlike Initialize this does not wait, preloads no Lua bundles and installs no bundle handler;
// the caller sets the factory itself, as ContentAssets::Install does.
void ResManager::InitializeFromManifest(std::shared_ptr<const Platform::Bundles::Manifest> manifest) {
    if (initialized_) {
        ReleaseRequests();
        Forget();
    }
    ManifestVersion entry;
    entry.name = VersionManager::ManifestName;
    entry.manifest = manifest;
    auto registry = Platform::Bundles::VersionsRegistry::CreateEmpty();
    registry->Set(std::move(entry));
    AssetBundles::SetVersions(std::move(registry));
    currentManifest_ = std::move(manifest);
    initialized_ = true;
}

// Takes at most one reference from each entry, so a request that others still hold keeps their
// references. The count is checked first because a request may already have none left to release.
void ResManager::ReleaseRequests() {
    for (const auto& request : AssetBundles::LoadedAssetRequests()) {
        request->SetResident(false);
        if (request->RefCount() >= 1) {
            request->Release();
        }
    }
    // Move the map out first: releasing may unload bundles, and nothing should see a half-cleared map.
    auto resident = std::exchange(residentBundles_, {});
    for (const auto& [name, request] : resident) {
        request->SetResident(false);
        if (request->RefCount() >= 1) {
            request->Release();
        }
    }
}

// Drops the state at once, without releasing the requests one by one as ReleaseRequests does. A
// running cleanup is joined first, so this call may block until it ends.
void ResManager::Reset() {
    WaitForStaleCleanup();
    residentBundles_.clear();
    currentManifest_.reset();
    initialized_ = false;
}

void ResManager::Forget() {
    AssetBundles::SetVersions(Platform::Bundles::VersionsRegistry::CreateEmpty());
    currentManifest_.reset();
    initialized_ = false;
}

// Loads the bundles one after another, and a failure is logged and skipped, so the count at the
// end can be below the full number. Each loaded request is kept in residentBundles_ under the
// manifest's spelling of the name, where SetBundleResident and ReleaseRequests find it.
Platform::Routine ResManager::PreloadLuaBundles() {
    int loaded = 0;
    for (const std::string_view nameView : PreloadLuaBundleNames) {
        const std::string name(nameView);
        const BundleRef bundle = TryGetBundleByName(name);
        if (!bundle) {
            Logger::LogError("ResManager: lua bundle " + name + " 不在 manifest，无法预载");
            continue;
        }
        // This has to come before the load, because the check may delete a damaged download and so
        // make the load pick the package's copy.
        if (const std::optional<std::string> damage = CheckLuaBundleFile(*bundle.bundle)) {
            Logger::LogError("ResManager: lua bundle " + name + " load failed - " + *damage);
            continue;
        }
        const auto request = AssetBundles::LoadBundleAsync(bundle);
        if (!request) {
            Logger::LogError("ResManager: lua bundle " + name + " load failed - no request");
            continue;
        }
        co_await request;
        if (!request->Succeeded()) {
            Logger::LogError("ResManager: lua bundle " + name + " load failed - " + request->Error());
            continue;
        }
        request->SetResident(true);
        residentBundles_[bundle.bundle->name] = request;
        ++loaded;
    }
    Logger::Log("ResManager: preloaded {0}/{1} lua bundles", loaded, PreloadLuaBundleNames.size());
}

std::optional<ManifestVersion> ResManager::LoadManifestVersion() {
    Platform::Bundles::RegistryLoadError error;
    const auto registry =
        Platform::Bundles::VersionsRegistry::Load(VersionManager::VersionsFilePath(), &error);
    if (!registry) {
        // A missing file is the fresh device; anything else is a damaged or hostile file, replaced below.
        if (error.reason != Platform::Bundles::RegistryLoadFailure::NotFound) {
            Platform::Debug::LogWarning("ResManager: versions.json ignored - " + error.message);
        }
        return std::nullopt;
    }
    const ManifestVersion* main = registry->Find(VersionManager::ManifestName);
    if (main == nullptr || main->hash.empty()) {
        return std::nullopt;
    }
    ManifestVersion entry = *main;
    entry.manifest.reset();
    return entry;
}

// The scripts are read from these bundles for the whole run: a downloaded one is checked against its digest
// first, as a change inside it shows in neither its name nor its length.
std::optional<std::string> ResManager::CheckLuaBundleFile(const Platform::Bundles::ManifestBundle& bundle) {
    std::string path;
    if (!ResBundleHandler::TryGetLocalPath(bundle.file, path, bundle.size)) {
        if (!ResBundleHandler::IsInPackage(bundle.file)) {
            // TryGetLocalPath may have reported a wrong length already and kept the file as a
            // prefix to resume from. A second report would use Keep::Nothing and delete that
            // prefix, hence ReportOnce.
            ReportOnce(bundle.file, "not on the device");
        }
        return "the file " + bundle.file + " is not on the device";
    }
    if (path != AssetBundles::DownloadPath(bundle.file) || bundle.hash.empty()) {
        return std::nullopt;
    }
    const std::optional<std::string> digest = Platform::Bundles::FileHasher::Md5HexOf(path);
    // A missing digest is nullopt, which equals no string, so it counts as damage too. The
    // expected hash is lowered because hex digits may come in either case.
    if (digest == Ascii::ToLower(bundle.hash)) {
        return std::nullopt;
    }
    const std::string problem =
        "MD5 " + digest.value_or("unreadable") + ", expected " + Ascii::ToLower(bundle.hash);
    if (ResBundleHandler::IsInPackage(bundle.file)) {
        // Nothing is missing: the package's copy is loaded instead of the damaged one.
        Platform::Debug::LogWarning("ResManager: damaged download " + bundle.file + " (" + problem +
                                    ") deleted, the package's copy is used");
        // Once the file is gone, TryGetLocalPath falls through to the package path when the load
        // asks for it. ReportDamaged is not called, so the installed version is not forgotten and
        // no update is forced.
        Platform::Bundles::BundleIndex::For(AssetBundles::DownloadDirectory())->Remove(bundle.file);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return std::nullopt;
    }
    InstallRepair::ReportDamaged(bundle.file, problem);
    return bundle.file + ": " + problem;
}

void ResManager::ReportOnce(const std::string& file, const std::string& reason) {
    const auto& damaged = InstallRepair::Damaged();
    if (std::find(damaged.begin(), damaged.end(), file) == damaged.end()) {
        InstallRepair::ReportDamaged(file, reason);
    }
}

// The record is loaded anew on each call, before the comparison that reads it. Equal versions mean
// the package's own release: a record of 6 over a package of 5 gives true, 5 over 5 gives false.
bool ResManager::HoldsDownloadedRelease() {
    VersionManager::LoadResVersion();
    return VersionManager::RecordResVersion() > VersionManager::PackageResVersion();
}

std::optional<ManifestVersion> ResManager::CreateManifestVersionFromPackage() {
    const BundleInventory& package = BundleInventory::Package();
    const std::optional<std::string> hash = VersionManager::ExtractManifestHash(package.ManifestFile);
    if (!hash) {
        return std::nullopt;
    }
    ManifestVersion entry;
    entry.name = VersionManager::ManifestName;
    entry.hash = *hash;
    entry.size = package.ManifestSize;
    return entry;
}

// Tries the manifest recorded in versions.json first and the package's own second. While a
// downloaded release is recorded, only a quiet call may fall back to the package, and then without
// recording it, so versions.json stays as it is. Quiet also drops the error lines written here,
// but damage is still reported.
bool ResManager::TryAssembleManifest(bool quiet) {
    std::optional<ManifestVersion> recorded = LoadManifestVersion();
    // Until a recorded entry supplies a manifest name, the damage report below names the versions
    // file itself.
    std::string file = VersionManager::VersionsFileName;
    if (recorded) {
        if (recorded->file.empty()) {
            recorded->file = recorded->FileName();
        }
        file = recorded->file;
        std::string path;
        if (FindManifestFile(file, path)) {
            if (AssembleRecorded(std::move(*recorded), path)) {
                return true;
            }
        } else if (HoldsDownloadedRelease()) {
            ReportOnce(file, "not on the device");
        }
    }
    if (!HoldsDownloadedRelease()) {
        return TryAssembleFromPackage(quiet);
    }
    // A downloaded release is recorded, so the package's manifest is another release's: running on it would
    // run the package's scripts while the device says otherwise, and the stale cleanup would then delete the
    // release's bundles. The update runs again instead (a boot skin may still come from the package).
    ReportOnce(file, "names no usable manifest of the installed resources");
    if (!quiet) {
        Logger::LogError("ResManager: no usable manifest for the installed resources, updating again");
    }
    return quiet && TryAssembleFromPackage(quiet, false);
}

// A downloaded manifest is digested only when its name yields a hash of 32 characters, the length
// of an MD5 in hex; otherwise loading it is the only test. A package copy that does not load is
// not reported, as there is no download to replace.
bool ResManager::AssembleRecorded(ManifestVersion entry, const std::string& path) {
    const std::string file = entry.file;
    const bool downloaded = path == AssetBundles::DownloadPath(file);
    const std::optional<std::string> hash = VersionManager::ExtractManifestHash(file);
    if (downloaded && hash && hash->size() == 32) {
        const std::optional<std::string> digest = Platform::Bundles::FileHasher::Md5HexOf(path);
        if (digest != Ascii::ToLower(*hash)) {
            InstallRepair::ReportDamaged(
                file, "MD5 " + digest.value_or("unreadable") + ", expected " + Ascii::ToLower(*hash));
            return false;
        }
    }
    if (Assemble(std::move(entry), path)) {
        return true;
    }
    if (downloaded) {
        InstallRepair::ReportDamaged(file, "does not load");
    }
    return false;
}

// The package inventory vouches for the package copy without looking; a manifest is read at once, so it
// is worth checking that the file really is there and telling "not found" apart from "unreadable".
bool ResManager::FindManifestFile(const std::string& file, std::string& path) {
    if (!ResBundleHandler::TryGetLocalPath(file, path, 0)) {
        return false;
    }
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool ResManager::TryAssembleFromPackage(bool quiet, bool record) {
    std::optional<ManifestVersion> packaged = CreateManifestVersionFromPackage();
    if (!packaged) {
        if (!quiet) {
            Logger::LogError("ResManager: manifest version missing (versions.json & package inventory)");
        }
        return false;
    }
    packaged->file = packaged->FileName();
    std::string path;
    if (!FindManifestFile(packaged->file, path)) {
        if (!quiet) {
            Logger::LogError("ResManager: manifest not found - " + packaged->file);
        }
        return false;
    }
    // Name and size are copied out because the entry is moved into Assemble, and they are still
    // needed to record it.
    const std::string file = packaged->file;
    const int64_t size = packaged->size;
    // Recorded only once it loaded, so versions.json never points at a manifest that cannot be read.
    if (!Assemble(std::move(*packaged), path)) {
        return false;
    }
    if (record) {
        VersionManager::SaveManifestVersion(file, size);
    }
    return true;
}

// Nothing changes until the manifest has loaded, so a failure leaves the current manifest and
// registry in place. The manifest pointer is taken before the entry is moved into the registry.
bool ResManager::Assemble(ManifestVersion entry, const std::string& localPath) {
    std::string error;
    if (!entry.LoadManifest(localPath, &error)) {
        Logger::LogError("ResManager: manifest load failed - " + error);
        return false;
    }
    currentManifest_ = entry.manifest;
    auto registry = Platform::Bundles::VersionsRegistry::CreateEmpty();
    registry->Set(std::move(entry));
    AssetBundles::SetVersions(std::move(registry));
    return true;
}

// "Lua/a.txt" becomes "Assets/AssetsPackage/Lua/a.txt", while an empty path or one that starts
// with "Assets/" comes back unchanged. The prefix test is case-sensitive.
std::string ResManager::ToManifestPath(std::string_view packagePath) {
    if (packagePath.empty() || packagePath.starts_with("Assets/")) {
        return std::string(packagePath);
    }
    return "Assets/AssetsPackage/" + std::string(packagePath);
}

// Tries looser matches step by step and takes the first hit: the asset itself, the first asset
// below the path taken as a folder, a scan of the manifest that ignores case, and last the
// argument as a bundle name. That last step uses the argument as given, since the added prefix
// would spoil a bundle name.
BundleRef ResManager::TryGetBundle(std::string_view packagePath) {
    if (packagePath.empty()) {
        return {};
    }
    const std::string path = ToManifestPath(packagePath);
    const auto& versions = AssetBundles::Versions();
    if (const auto asset = versions->FindAsset(path)) {
        return asset.Bundle();
    }
    if (const auto under = versions->FindAssetsUnder(path); !under.empty()) {
        return under.front().Bundle();
    }
    if (currentManifest_) {
        for (const auto& asset : currentManifest_->Assets()) {
            if (Ascii::EqualsIgnoringCase(asset.path, path)) {
                return {currentManifest_, &currentManifest_->BundleOf(asset)};
            }
        }
    }
    return TryGetBundleByName(packagePath);
}

BundleRef ResManager::TryGetBundleByName(std::string_view bundleName) {
    if (bundleName.empty()) {
        return {};
    }
    if (BundleRef found = AssetBundles::Versions()->FindBundle(bundleName)) {
        return found;
    }
    if (currentManifest_) {
        for (const auto& bundle : currentManifest_->Bundles()) {
            if (Ascii::EqualsIgnoringCase(bundle.name, bundleName)) {
                // The bundle pointer leads into the manifest's own list, so the shared manifest
                // travels with it to keep it valid.
                return {currentManifest_, &bundle};
            }
        }
    }
    return {};
}

std::optional<std::string> ResManager::GetBundlePath(std::string_view packagePath) {
    const BundleRef bundle = TryGetBundle(packagePath);
    if (!bundle) {
        return std::nullopt;
    }
    // This is the bundle's file name from the manifest, without a directory.
    return bundle.bundle->file;
}

// Lists the files of a bundle and its dependencies, the bundle itself first, with offsets[i]
// belonging to paths[i]. It is all or nothing: one file that is not on the device empties both
// lists and returns false.
bool ResManager::TryGetBundleLocalPaths(const std::string& packagePathOrName, std::vector<std::string>& paths,
                                        std::vector<uint64_t>& offsets) {
    paths.clear();
    offsets.clear();
    if (!initialized_) {
        // This does not set initialized_, so before the start each call assembles the manifest
        // again. Its result is not checked, as a failure shows in the lookup below.
        TryAssembleManifest(true);
    }
    const BundleRef requested = TryGetBundle(packagePathOrName);
    if (!requested) {
        return false;
    }
    std::set<std::string> seen;
    std::vector<const Platform::Bundles::ManifestBundle*> stack{requested.bundle};
    while (!stack.empty()) {
        const Platform::Bundles::ManifestBundle* bundle = stack.back();
        stack.pop_back();
        // Bundles are marked by name when popped, so a dependency that several bundles share is
        // listed once and a cycle cannot loop for ever.
        if (!seen.insert(bundle->name).second) {
            continue;
        }
        std::string path;
        if (!ResBundleHandler::TryGetLocalPath(bundle->file, path, bundle->size)) {
            paths.clear();
            offsets.clear();
            return false;
        }
        offsets.push_back(AssetBundles::FindDataOffset(path, bundle->name));
        paths.push_back(std::move(path));
        for (const auto* dependency : requested.manifest->DependenciesOf(*bundle)) {
            stack.push_back(dependency);
        }
    }
    return true;
}

// Unpinning returns null in every case and changes nothing for a bundle that is not held. Pinning
// returns the held request or starts a new one, which may still be loading because it is not
// awaited here.
std::shared_ptr<Platform::Bundles::BundleRequest> ResManager::SetBundleResident(const std::string& bundleName,
                                                                                bool resident) {
    const BundleRef bundle = TryGetBundleByName(bundleName);
    if (!resident) {
        if (!bundle) {
            return nullptr;
        }
        const auto it = residentBundles_.find(bundle.bundle->name);
        if (it == residentBundles_.end()) {
            return nullptr;
        }
        const auto request = it->second;
        residentBundles_.erase(it);
        request->SetResident(false);
        if (request->RefCount() >= 1) {
            request->Release();
        }
        return nullptr;
    }
    if (!bundle) {
        Logger::LogError("SetBundleResident: bundle not found for '" + bundleName + "'");
        return nullptr;
    }
    // Indexing creates an empty slot for a new name, so a load that yields no request has to erase
    // it again. ReleaseRequests and DumpStats use the stored requests without a null check.
    auto& slot = residentBundles_[bundle.bundle->name];
    // A request that failed has let go of everything; holding it would keep the bundle away for good.
    if (slot && !slot->IsUnloaded()) {
        return slot;
    }
    slot = AssetBundles::LoadBundleAsync(bundle);
    if (!slot) {
        residentBundles_.erase(bundle.bundle->name);
        return nullptr;
    }
    slot->SetResident(true);
    return slot;
}

// Each call takes one reference at most from a request that is not resident, so one with a count
// of 3 still has 2 afterwards.
void ResManager::CleanupUnused() {
    for (const auto& request : AssetBundles::LoadedAssetRequests()) {
        if (!request->IsResident() && request->RefCount() >= 1) {
            request->Release();
        }
    }
}

bool ResManager::IsBusy() {
    for (const auto& request : AssetBundles::LoadedAssetRequests()) {
        if (!request->IsDone()) {
            return true;
        }
    }
    return AssetBundles::IsSchedulerWorking() || AssetBundles::IsDownloaderBusy();
}

std::shared_ptr<Platform::Bundles::AssetRequest> ResManager::LoadAssetAsync(std::string_view packagePath,
                                                                            AssetKind kind) {
    return AssetBundles::LoadAssetAsync(ToManifestPath(packagePath), kind);
}

std::shared_ptr<Platform::Bundles::Asset> ResManager::LoadAsset(std::string_view packagePath,
                                                                AssetKind kind) {
    // No Release follows here, unlike in LoadLuaAsset; CleanupUnused or ReleaseRequests can give
    // the reference back later.
    const auto request = AssetBundles::LoadAsset(ToManifestPath(packagePath), kind);
    if (!request) {
        return nullptr;
    }
    return request->GetAsset();
}

std::shared_ptr<Platform::Bundles::AssetRequest> ResManager::LoadAllAssetAsync(std::string_view packagePath,
                                                                               AssetKind kind) {
    return AssetBundles::LoadAllAssetsAsync(ToManifestPath(packagePath), kind);
}

bool ResManager::ContainsAsset(std::string_view packagePath) {
    return AssetBundles::ContainsAsset(ToManifestPath(packagePath));
}

// Expects the full asset path, as no prefix is added. The bytes are copied before Release, since
// the asset may not outlive the request's last reference. A failed request or an asset of another
// kind gives nothing, and its request is released all the same.
std::optional<std::vector<uint8_t>> ResManager::LoadLuaAsset(const std::string& assetPath) {
    const auto request = AssetBundles::LoadAsset(assetPath, AssetKind::Text);
    if (!request) {
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> bytes;
    if (const auto asset = request->GetAsset();
        asset && request->Succeeded() && asset->Kind() == AssetKind::Text) {
        bytes.emplace(asset->Bytes().begin(), asset->Bytes().end());
    }
    request->Release();
    return bytes;
}

void ResManager::DumpStats() {
    const auto requests = AssetBundles::LoadedAssetRequests();
    std::string text = "[ResManager] loaded requests: " + std::to_string(requests.size()) +
                       ", resident bundles: " + std::to_string(residentBundles_.size()) + "\n";
    for (const auto& request : requests) {
        text += "  request " + request->Path() + " isDone=" + (request->IsFinished() ? "True" : "False") +
                " refCount=" + std::to_string(request->RefCount()) + "\n";
    }
    for (const auto& [name, request] : residentBundles_) {
        text += "  resident " + name + " refCount=" + std::to_string(request->RefCount()) + "\n";
    }
    Logger::Log(text);
}

// The keep set is built here and moved into the worker, which is handed neither the manifest nor
// the registry. Without a keep set no worker starts. An earlier cleanup is waited for first, so
// two never run over the directory at once, and the caller blocks until it ends.
bool ResManager::StartStaleCleanup() {
    std::optional<StaleBundleCleanup::KeepSet> keep =
        StaleBundleCleanup::BuildKeepSet(currentManifest_.get(), AssetBundles::Versions().get());
    if (!keep) {
        return false;
    }
    WaitForStaleCleanup();
    CleanupWorker() = StaleBundleCleanup::Start(Define::BundlesPath(), std::move(*keep));
    return true;
}

void ResManager::WaitForStaleCleanup() {
    std::jthread& worker = CleanupWorker();
    // A thread that never started or was already joined is not joinable, and joining it would
    // throw.
    if (worker.joinable()) {
        worker.join();
    }
}

}  // namespace Framework
