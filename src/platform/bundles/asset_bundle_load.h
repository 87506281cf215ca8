// An asynchronous load of a bundle file at a data offset, outside the request registry (the boot skin
// loads its bundles this way and unloads them itself). The file is opened on the main thread when the load
// is first polled in a later frame; opening reads only the header and the index.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/bundles/asset_bundle.h"
#include "platform/bundles/load_operation.h"

namespace Platform::Bundles {

class AssetBundleLoad final : public LoadOperation {
    struct Key {
        explicit Key() = default;
    };

  public:
    static std::shared_ptr<AssetBundleLoad> Create(std::string path, uint64_t offset);
    AssetBundleLoad(Key, std::string path, uint64_t offset) : path_(std::move(path)), offset_(offset) {}

    const std::string& Path() const { return path_; }
    uint64_t Offset() const { return offset_; }
    // The bundle once loaded; null while loading and after a failure (see Error()).
    const std::shared_ptr<AssetBundle>& Bundle() const { return bundle_; }

  protected:
    void Advance(bool now) override;

  private:
    std::string path_;
    uint64_t offset_;
    std::shared_ptr<AssetBundle> bundle_;
};

}  // namespace Platform::Bundles
