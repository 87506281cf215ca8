/*
 * Creates the load and opens its bundle in one blocking step, so Advance finishes on its first
 * call whatever its argument is.
 */
#include "platform/bundles/asset_bundle_load.h"

namespace Platform::Bundles {

std::shared_ptr<AssetBundleLoad> AssetBundleLoad::Create(std::string path, uint64_t offset) {
    return std::make_shared<AssetBundleLoad>(Key{}, std::move(path), offset);
}

void AssetBundleLoad::Advance(bool /*now*/) {
    std::string error;
    bundle_ = AssetBundle::LoadFromFile(path_, offset_, &error);
    Finish(bundle_ ? std::string() : error);
}

}  // namespace Platform::Bundles
