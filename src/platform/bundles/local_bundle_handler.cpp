#include "platform/bundles/local_bundle_handler.h"
#include "base/ascii.h"

#include "platform/bundles/asset_bundle.h"
#include "platform/bundles/bundle_names.h"
#include "platform/bundles/bundle_offset_finder.h"
#include "platform/bundles/bundle_request.h"

namespace Platform::Bundles {

void LocalBundleHandler::Start(BundleRequest& request) {
    const uint64_t offset = dataOffset_ ? *dataOffset_ : BundleOffsetFinder::Find(path_, request.Name());
    std::string error;
    std::shared_ptr<AssetBundle> bundle = AssetBundle::LoadFromFile(path_, offset, &error);
    if (bundle && !Ascii::EqualsIgnoringCase(bundle->Name(), request.Name())) {
        // A file holding another bundle (a stale or swapped file) must not stand in for this one.
        error = path_ + ": holds bundle '" + bundle->Name() + "', not '" + request.Name() + "'";
        bundle.reset();
    }
    if (!bundle && onFailure_) {
        onFailure_(error);
    }
    request.Deliver(std::move(bundle), std::move(error));
}

}  // namespace Platform::Bundles
