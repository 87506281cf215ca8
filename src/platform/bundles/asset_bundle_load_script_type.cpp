/*
 * Builds, on the first call, the script type of a bundle load with its path, offset and bundle,
 * then adds the load operation base. Later calls return the same static object.
 */
#include "platform/bundles/asset_bundle_load_script_type.h"

#include "platform/bundles/asset_bundle_script_type.h"
#include "platform/bundles/load_operation_script_type.h"
#include "platform/engine/type_builder.h"

namespace Platform::Bundles {

const TypeInfo& DescribeType(std::type_identity<AssetBundleLoad>) {
    static const TypeInfo type = [] {
        TypeInfo info = TypeBuilder<AssetBundleLoad>("Engine.AssetBundles.AssetBundleLoad")
                            .Property("path", &AssetBundleLoad::Path)
                            .Property("offset", &AssetBundleLoad::Offset)
                            .Property("bundle", &AssetBundleLoad::Bundle)
                            .Build();
        // Edits the built description, so it has to follow Build().
        WireLoadOperationBase<AssetBundleLoad>(info);
        return info;
    }();
    return type;
}

}  // namespace Platform::Bundles
