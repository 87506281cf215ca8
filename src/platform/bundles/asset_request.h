// A request for the asset at a manifest path, or for all assets at a path (the asset itself, or every
// asset below it as a directory). The package keeps one request per path, kind and mode; asking again
// gives the same request with one more reference. The request holds a reference on each bundle it reads
// from. Releasing the last reference unloads it (its assets are emptied), unless it is resident; clearing
// the resident flag of a request without references unloads it then. A failed request leaves the
// registry at once and holds nothing. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/bundles/asset.h"
#include "platform/bundles/bundle_request.h"
#include "platform/bundles/load_operation.h"
#include "platform/bundles/versions_registry.h"

namespace Platform::Bundles {

class AssetRequest final : public LoadOperation {
    friend class AssetBundles;
    struct Key {
        explicit Key() = default;
    };

  public:
    AssetRequest(Key, std::string path, AssetKind kind, bool all, std::vector<AssetRef> refs,
                 std::vector<std::shared_ptr<BundleRequest>> bundles);

    const std::string& Path() const { return path_; }
    AssetKind Kind() const { return kind_; }
    bool LoadsAll() const { return all_; }

    // The (first) loaded asset; null until done, after a failure and once unloaded.
    std::shared_ptr<Asset> GetAsset() const;
    const std::vector<std::shared_ptr<Asset>>& AllAssets() const { return assets_; }

    int RefCount() const { return refCount_; }
    bool IsResident() const { return resident_; }
    void SetResident(bool resident);
    // Neither has any effect on an unloaded request, and Release none below zero.
    void Retain();
    void Release();
    bool IsUnloaded() const { return unloaded_; }

  protected:
    void Advance(bool now) override;

  private:
    void LoadAssets();
    std::shared_ptr<AssetBundle> LoadedBundle(const std::string& name) const;
    void UnloadNow();

    std::string path_;
    AssetKind kind_;
    bool all_;
    std::vector<AssetRef> refs_;
    std::vector<std::shared_ptr<BundleRequest>> bundles_;
    std::vector<std::shared_ptr<Asset>> assets_;
    int refCount_ = 1;
    bool resident_ = false;
    bool unloaded_ = false;
};

}  // namespace Platform::Bundles
