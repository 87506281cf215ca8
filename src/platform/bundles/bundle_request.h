// A request for one manifest bundle and, with it, every bundle it depends on. The package keeps one
// request per bundle name; asking again for a loaded bundle gives the same request with one more
// reference. A bundle stays loaded while its request has references or is resident, or while it is a
// dependency (direct or not) of a bundle that does; when none of these holds any more it is unloaded with
// its assets. Dependency cycles are allowed. A failed request leaves the package's registry at once and
// holds nothing, so asking again tries again. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/bundles/asset_bundle.h"
#include "platform/bundles/bundle_handler.h"
#include "platform/bundles/load_operation.h"
#include "platform/bundles/versions_registry.h"

namespace Platform::Bundles {

class BundleRequest final : public LoadOperation {
    friend class AssetBundles;
    struct Key {
        explicit Key() = default;
    };

  public:
    BundleRequest(Key, BundleRef ref) : ref_(std::move(ref)) {}
    ~BundleRequest() override;

    const std::string& Name() const { return ref_.bundle->name; }
    const std::string& File() const { return ref_.bundle->file; }
    const std::string& Hash() const { return ref_.bundle->hash; }
    int64_t Size() const { return ref_.bundle->size; }
    const BundleRef& Ref() const { return ref_; }
    const std::vector<std::shared_ptr<BundleRequest>>& Dependencies() const { return dependencies_; }

    // The bundle once it and all its dependencies loaded; null before, after a failure and once unloaded.
    std::shared_ptr<AssetBundle> Bundle() const;

    int RefCount() const { return refCount_; }
    bool IsResident() const { return resident_; }
    // Clearing the flag of a request without references unloads it (unless it is still a dependency).
    void SetResident(bool resident);
    // Neither has any effect on an unloaded request, and Release none below zero.
    void Retain();
    void Release();
    // True once the request let go of its bundle: unloaded, failed, or the package was reset.
    bool IsUnloaded() const { return unloaded_; }

    // For bundle handlers: the loaded bundle, or null and the reason it could not be loaded.
    void Deliver(std::shared_ptr<AssetBundle> bundle, std::string error = {});

  protected:
    void Advance(bool now) override;

  private:
    // This bundle's own load, without its dependencies.
    void AdvanceOwn(bool now);
    void UnloadNow();

    BundleRef ref_;
    std::vector<std::shared_ptr<BundleRequest>> dependencies_;
    std::unique_ptr<BundleHandler> handler_;
    bool started_ = false;
    bool ownDone_ = false;
    std::string ownError_;
    std::shared_ptr<AssetBundle> bundle_;
    int refCount_ = 0;
    bool resident_ = false;
    bool unloaded_ = false;
};

}  // namespace Platform::Bundles
