/*
 * Derives an asset's name from its path and empties the asset on unload.
 */
#include "platform/bundles/asset.h"

#include "platform/bundles/bundle_names.h"

namespace Platform::Bundles {

std::string_view Asset::Name() const {
    return BundleNames::FinalComponent(path_);
}

void Asset::Unload() {
    unloaded_ = true;
    // Swapping with an empty vector gives the storage back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(bytes_);
    template_.reset();
}

}  // namespace Platform::Bundles
