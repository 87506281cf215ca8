// On-demand downloads for the game logic: fetches the bundles behind asset paths, with their dependencies
// and the Lua theme bundle of a game, into the download directory, and answers where bundles are.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/bundles/manifest.h"
#include "platform/bundles/versions_registry.h"
#include "update/res_download_request.h"

namespace Framework {

class DownloadManager {
  public:
    DownloadManager() = delete;

    static constexpr int MAX_PARALLEL = 12;
    static constexpr int MAX_RETRIES = 3;

    // The CDN base the bundles are fetched from; an empty one leaves on-demand downloads off.
    static void Setup(const std::string& cdnRoot);
    static const std::string& DownloadUrl() { return downloadUrl_; }

    // Nothing when a path has no bundle (no download starts). The request is polled every frame on the
    // game host, from the next frame until it is done, whether or not the caller still holds it.
    static std::shared_ptr<ResDownloadRequest> DownloadBundleAsync(const std::string& assetPath);
    static std::shared_ptr<ResDownloadRequest> DownloadBundlesAsync(
        const std::vector<std::string>& assetPaths);

    static bool IsBundleReady(const std::string& assetPath);
    static uint64_t GetBundleSize(const std::string& assetPath);
    static bool IsBundleInPackage(const std::string& assetPath);
    static std::string GetPersistentFilePath(const std::string& name);
    static bool CheckFileExist(const std::string& name);
    static bool CheckPersistentFileExist(const std::string& name);

    // Appends the bundle and then its dependencies, depth first, each bundle once.
    static void CollectWithDependencies(const Platform::Bundles::BundleRef& bundle,
                                        std::vector<Platform::Bundles::BundleRef>& out,
                                        std::set<const Platform::Bundles::ManifestBundle*>& seen);
    // "luatheme_<D>.u" for "games_game<D>.u" and "gameentrance_game<D>.u" (D digits only, maybe none).
    static std::optional<std::string> MatchLuaThemeBundle(const std::string& bundleName);

    // Forgets the CDN base (a new engine run).
    static void Reset();

  private:
    static std::shared_ptr<ResDownloadRequest> DownloadImpl(const std::vector<std::string>& assetPaths);
    static bool IsBundleReady(const Platform::Bundles::BundleRef& bundle,
                              std::set<const Platform::Bundles::ManifestBundle*>& visited);

    static inline std::string downloadUrl_;
};

}  // namespace Framework
