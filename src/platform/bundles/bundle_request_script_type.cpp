/*
 * Describes BundleRequest to the script engine by binding script names to its getters and to
 * Retain and Release. The description is built on first use and shared by later calls.
 */
#include "platform/bundles/bundle_request_script_type.h"

#include "platform/bundles/asset_bundle_script_type.h"
#include "platform/bundles/load_operation_script_type.h"
#include "platform/engine/type_builder.h"

namespace Platform::Bundles {

const TypeInfo& DescribeType(std::type_identity<BundleRequest>) {
    // A function-local static is initialised once, even with several threads calling, and the
    // returned reference stays valid afterwards.
    static const TypeInfo type = [] {
        // Scripts take part in reference counting: a Release that brings the count to zero on a
        // request that is not resident starts a sweep of the bundles.
        TypeInfo info = TypeBuilder<BundleRequest>("Engine.AssetBundles.BundleRequest")
                            .Property("name", &BundleRequest::Name)
                            .Property("file", &BundleRequest::File)
                            .Property("hash", &BundleRequest::Hash)
                            .Property("size", &BundleRequest::Size)
                            .Property("bundle", &BundleRequest::Bundle)
                            .Property("dependencies", &BundleRequest::Dependencies)
                            .Property("refCount", &BundleRequest::RefCount)
                            // Read-only here: the resource manager keeps its resident map in step with
                            // the flag, so scripts change it through ResManager.SetBundleResident.
                            .Property("isResident", &BundleRequest::IsResident)
                            .Property("isUnloaded", &BundleRequest::IsUnloaded)
                            .Method("Retain", &BundleRequest::Retain)
                            .Method("Release", &BundleRequest::Release)
                            .ToString([](const BundleRequest& request) {
                                // Repeats the type name given to TypeBuilder, so a rename must
                                // change both.
                                return request.Name() + " (Engine.AssetBundles.BundleRequest)";
                            })
                            .Build();
        // Needs the built TypeInfo, and must run before the return because the static is const
        // from then on.
        WireLoadOperationBase<BundleRequest>(info);
        return info;
    }();
    return type;
}

}  // namespace Platform::Bundles
