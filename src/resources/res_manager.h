// The shell's front to the installed resources: assembles the manifest of the installed resource version,
// maps the game's asset paths to bundles, loads assets, keeps chosen bundles resident (the Lua bundles
// first of all, so scripts can be read synchronously) and releases what nothing references. Static; main
// thread only, except the stale-file cleanup, which runs on its own worker over the download directory.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundles/asset_request.h"
#include "platform/bundles/bundle_request.h"
#include "platform/bundles/manifest.h"
#include "platform/bundles/manifest_version.h"
#include "platform/bundles/versions_registry.h"
#include "platform/engine/routine.h"

namespace Framework {

class ResManager {
  public:
    ResManager() = delete;

    static constexpr std::array<std::string_view, 4> PreloadLuaBundleNames = {"lua_core.u", "lua_engine.u",
                                                                              "lua_logic.u", "lua_ui.u"};

    // Null before initialisation and after shutdown (a quiet assembly may set it without initialising).
    static const std::shared_ptr<const Platform::Bundles::Manifest>& CurrentManifest() {
        return currentManifest_;
    }
    static bool Initialized() { return initialized_; }
    static const std::map<std::string, std::shared_ptr<Platform::Bundles::BundleRequest>>& ResidentBundles() {
        return residentBundles_;
    }

    static Platform::Routine Initialize();
    // Stands a manifest made in memory (the content folders of a development run) in for the installed
    // one; what was held before is released first, as at every initialisation. No bundle is preloaded.
    static void InitializeFromManifest(std::shared_ptr<const Platform::Bundles::Manifest> manifest);
    static Platform::Routine Shutdown();
    static Platform::Routine PreloadLuaBundles();

    static bool TryAssembleManifest(bool quiet);
    // The "Main" entry of the download directory's versions.json; nothing when missing, refused or hashless.
    static std::optional<Platform::Bundles::ManifestVersion> LoadManifestVersion();
    // The "Main" entry the package inventory names; nothing when its first line is no manifest name.
    static std::optional<Platform::Bundles::ManifestVersion> CreateManifestVersionFromPackage();

    static std::shared_ptr<Platform::Bundles::AssetRequest> LoadAssetAsync(
        std::string_view packagePath, Platform::Bundles::AssetKind kind = Platform::Bundles::AssetKind::Any);
    // The loaded asset, or null. The request keeps its reference until CleanupUnused.
    static std::shared_ptr<Platform::Bundles::Asset> LoadAsset(
        std::string_view packagePath, Platform::Bundles::AssetKind kind = Platform::Bundles::AssetKind::Any);
    static std::shared_ptr<Platform::Bundles::AssetRequest> LoadAllAssetAsync(
        std::string_view packagePath, Platform::Bundles::AssetKind kind = Platform::Bundles::AssetKind::Any);
    static bool ContainsAsset(std::string_view packagePath);

    // The source of Lua modules: the bytes of the text asset at a manifest path, loaded synchronously and
    // released at once, or nothing. Installed into the script loader at game start.
    static std::optional<std::vector<uint8_t>> LoadLuaAsset(const std::string& assetPath);

    static std::shared_ptr<Platform::Bundles::BundleRequest> SetBundleResident(const std::string& bundleName,
                                                                               bool resident);
    static void CleanupUnused();
    static bool IsBusy();

    static std::optional<std::string> GetBundlePath(std::string_view packagePath);
    static Platform::Bundles::BundleRef TryGetBundle(std::string_view packagePath);
    static Platform::Bundles::BundleRef TryGetBundleByName(std::string_view bundleName);
    static std::string ToManifestPath(std::string_view packagePath);
    // The local files of the bundle and of every bundle it depends on (requested first), with the offset of
    // each file's bundle data. False when the bundle or any of the files is unknown.
    static bool TryGetBundleLocalPaths(const std::string& packagePathOrName, std::vector<std::string>& paths,
                                       std::vector<uint64_t>& offsets);
    static void DumpStats();

    // Deletes, on a worker, every file directly in the download directory that the current manifest does
    // not name (nor versions.json). False, and nothing started, when there is nothing to keep by.
    static bool StartStaleCleanup();
    // Waits for a running stale cleanup to end.
    static void WaitForStaleCleanup();

    // Forgets the manifest and the resident map without touching the package (a new engine run; tests).
    static void Reset();

  private:
    static bool Assemble(Platform::Bundles::ManifestVersion entry, const std::string& localPath);
    // The recorded entry's manifest, checked against the digest in its name when it was downloaded; a
    // damaged one is reported to InstallRepair.
    static bool AssembleRecorded(Platform::Bundles::ManifestVersion entry, const std::string& path);
    // `record`: write the package's manifest as the version file (not while another release is recorded).
    static bool TryAssembleFromPackage(bool quiet, bool record = true);
    // True when the installed version on the device is a downloaded release, not the package's.
    static bool HoldsDownloadedRelease();
    // Nothing when the bundle's file is there and (downloaded) still has its digest; otherwise the problem,
    // reported to InstallRepair.
    static std::optional<std::string> CheckLuaBundleFile(const Platform::Bundles::ManifestBundle& bundle);
    static void ReportOnce(const std::string& file, const std::string& reason);
    static bool FindManifestFile(const std::string& file, std::string& path);
    static void Forget();
    static void ReleaseRequests();

    static inline std::shared_ptr<const Platform::Bundles::Manifest> currentManifest_;
    static inline bool initialized_ = false;
    static inline std::map<std::string, std::shared_ptr<Platform::Bundles::BundleRequest>> residentBundles_;
};

}  // namespace Framework
