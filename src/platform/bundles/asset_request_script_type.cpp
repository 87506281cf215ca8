/*
 * Builds, once, the script description of a request: properties over its getters, the two
 * reference-count methods and a text form. Of the properties listed here only isResident has a
 * setter, and a script that assigns false to it while the count is 0 unloads the request there and
 * then.
 */
#include "platform/bundles/asset_request_script_type.h"

#include "platform/bundles/asset_kind_script_type.h"
#include "platform/bundles/asset_script_type.h"
#include "platform/bundles/load_operation_script_type.h"
#include "platform/engine/type_builder.h"

namespace Platform::Bundles {

const TypeInfo& DescribeType(std::type_identity<AssetRequest>) {
    static const TypeInfo type = [] {
        TypeInfo info = TypeBuilder<AssetRequest>("Engine.AssetBundles.AssetRequest")
                            .Property("path", &AssetRequest::Path)
                            .Property("kind", &AssetRequest::Kind)
                            .Property("loadsAll", &AssetRequest::LoadsAll)
                            .Property("asset", &AssetRequest::GetAsset)
                            .Property("allAssets", &AssetRequest::AllAssets)
                            .Property("refCount", &AssetRequest::RefCount)
                            // A resident request outlives CleanupUnused; scripts keep such assets so.
                            .Property("isResident", &AssetRequest::IsResident, &AssetRequest::SetResident)
                            .Property("isUnloaded", &AssetRequest::IsUnloaded)
                            .Method("Retain", &AssetRequest::Retain)
                            .Method("Release", &AssetRequest::Release)
                            .ToString([](const AssetRequest& request) {
                                return request.Path() + " (Engine.AssetBundles.AssetRequest)";
                            })
                            .Build();
        // Adds the LoadOperation part, which the builder chain above leaves out. This runs inside
        // the initializer, before the static is set, so no caller gets the description without it.
        WireLoadOperationBase<AssetRequest>(info);
        return info;
    }();
    return type;
}

}  // namespace Platform::Bundles
