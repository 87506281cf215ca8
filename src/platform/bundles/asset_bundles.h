// The asset-bundle package: the one front through which the shell loads bundles and assets. Main thread
// only (its state and every request's counts and flags live there); BundleFile and Manifest alone are
// safe to share with other threads.
//
// What it offers, and how the pieces fit:
//   Versions        the current VersionsRegistry (never null; starts empty). Its entries name the
//                   installed manifests ("Main" → main_<hash>.json); ManifestVersion::LoadManifest reads
//                   one from a local file; asset and bundle lookups go through the manifests loaded into
//                   the entries. SetVersions swaps in a new registry (CreateEmpty, Load, Parse); Save
//                   writes "versions.json" atomically in the format VersionManager writes.
//   Asset requests  LoadAsset (now), LoadAssetAsync (later), LoadAllAssetsAsync (all at a path) by
//                   manifest path ("Assets/..."); null when no installed manifest knows the path. One
//                   request per path, kind and mode, reference-counted, with a resident flag and Release
//                   (see asset_request.h). LoadedAssetRequests is the registry of live requests.
//   Bundle requests LoadBundleAsync by manifest bundle, with result (Bundle), error, reference count,
//                   resident flag and Release; dependencies load with it (see bundle_request.h).
//                   LoadedBundleRequests / FindLoadedBundle are the registry of live ones.
//   Async rule      requests never finish in the frame that started them: the work runs the first time
//                   they are polled in a later frame (IsDone, co_await, the flags below), on the main
//                   thread; Wait() and the "now" loads finish them at once. Opening a bundle reads its
//                   header and index only; an asset read is an index lookup and one read of its bytes.
//   Busy flags      IsSchedulerWorking: a live request is not done yet. IsDownloaderBusy: a download
//                   batch is running (always false until the download batches exist).
//   Handler hook    SetBundleHandlerFactory: asked, when a bundle request starts, for the handler that
//                   finds its bytes (LocalBundleHandler for a file on the device). With no hook, or when
//                   the hook answers null, the package's own handler is used: the download directory's copy
//                   (when its length matches the manifest size, or the size is 0), else the app package's.
//   Directories     DownloadDirectory ("<persistent data>/Bundles") and PackageDirectory ("<app
//                   package>/Bundles"); DownloadPath/PackagePath join a file name to them only when it is a
//                   plain file name, so no name from a manifest or versionlist leaves its directory.
//   Offset finder   FindDataOffset(path, bundle name): where a prefixed bundle file's data starts.
//   Direct loads    AssetBundle::LoadFromFile / LoadFromFileAsync (a file at an offset, outside the
//                   registry; the caller unloads it, with or without its objects).
//   Downloads       not here yet: the download batches will join this package, report through
//                   IsDownloaderBusy, and fetch a bundle that is on neither side of the device where the
//                   package's own handler now fails (UnavailableBundleHandler in asset_bundles.cpp).
//
// Typical use:
//   auto lua = AssetBundles::LoadBundleAsync("lua_core.u");   // preload, then keep it
//   co_await lua;  lua->SetResident(true);
//   auto source = AssetBundles::LoadAsset("Assets/Lua/Common/Main.lua.bytes", AssetKind::Text);
//   if (source && source->Succeeded()) { copy source->GetAsset()->Bytes(); } if (source) source->Release();
//   auto skin = AssetBundle::LoadFromFileAsync(path, AssetBundles::FindDataOffset(path, "skin.u"));
//   co_await skin;  skin->Bundle()->LoadTemplate("launch.prefab");  skin->Bundle()->Unload(false);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundles/asset_request.h"
#include "platform/bundles/bundle_handler.h"
#include "platform/bundles/bundle_request.h"
#include "platform/bundles/versions_registry.h"

namespace Platform::Bundles {

class AssetBundles {
  public:
    AssetBundles() = delete;

    static constexpr const char* BUNDLES_FOLDER = "Bundles";

    static const std::shared_ptr<VersionsRegistry>& Versions();
    // Null installs an empty registry. Requests already made keep the manifests they were made from.
    static void SetVersions(std::shared_ptr<VersionsRegistry> versions);

    static std::shared_ptr<AssetRequest> LoadAsset(std::string_view path, AssetKind kind = AssetKind::Any);
    static std::shared_ptr<AssetRequest> LoadAssetAsync(std::string_view path,
                                                        AssetKind kind = AssetKind::Any);
    static std::shared_ptr<AssetRequest> LoadAllAssetsAsync(std::string_view path,
                                                            AssetKind kind = AssetKind::Any);
    static bool ContainsAsset(std::string_view path);
    // Live requests, in path order.
    static std::vector<std::shared_ptr<AssetRequest>> LoadedAssetRequests();

    // Null for an empty reference.
    static std::shared_ptr<BundleRequest> LoadBundleAsync(const BundleRef& bundle);
    // Through the current registry; null when no installed manifest has a bundle of that name.
    static std::shared_ptr<BundleRequest> LoadBundleAsync(std::string_view bundleName);
    static std::shared_ptr<BundleRequest> FindLoadedBundle(std::string_view bundleName);
    // Live requests (also those loaded only as dependencies), in name order.
    static std::vector<std::shared_ptr<BundleRequest>> LoadedBundleRequests();

    static bool IsSchedulerWorking();
    static bool IsDownloaderBusy();

    using BundleHandlerFactory = std::function<std::unique_ptr<BundleHandler>(const BundleRequest&)>;
    static void SetBundleHandlerFactory(BundleHandlerFactory factory);

    // Empty overrides fall back to the engine's directories, read at each call.
    static std::string DownloadDirectory();
    static std::string PackageDirectory();
    static void SetDownloadDirectory(std::string directory);
    static void SetPackageDirectory(std::string directory);
    static std::optional<std::string> DownloadPath(std::string_view fileName);
    static std::optional<std::string> PackagePath(std::string_view fileName);

    static uint64_t FindDataOffset(const std::string& path, std::string_view bundleName);

    // Unloads every request and forgets the registry, the hook and the overrides (a new engine run).
    static void Reset();

  private:
    friend class BundleRequest;
    friend class AssetRequest;

    static std::shared_ptr<AssetRequest> RequestAsset(std::string_view path, AssetKind kind, bool all);
    static std::shared_ptr<BundleRequest> GetOrCreateBundle(const BundleRef& bundle);
    static std::unique_ptr<BundleHandler> CreateHandler(const BundleRequest& request);
    static std::unique_ptr<BundleHandler> CreateDefaultHandler(const BundleRequest& request);
    // Unloads every bundle request that nothing holds any more, directly or as a dependency.
    static void SweepBundles();
    static void DropFailedBundle(BundleRequest& request);
    static void UnloadAssetRequest(AssetRequest& request);
};

}  // namespace Platform::Bundles
