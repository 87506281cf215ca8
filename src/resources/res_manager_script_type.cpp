/*
 * Describes ResManager to scripts as a static class whose methods forward to the C++ functions.
 * Build puts the description together on the first DescribeType call, and later calls return the
 * same object. The lambdas give scripts plain string parameters where the C++ side takes string
 * views, and the asset loads get a default kind.
 */
#include "resources/res_manager_script_type.h"

#include <cstdint>
#include <string>

#include "platform/bundles/asset_kind_script_type.h"
#include "platform/bundles/asset_request_script_type.h"
#include "platform/bundles/asset_script_type.h"
#include "platform/bundles/bundle_request_script_type.h"
#include "platform/engine/type_builder.h"
#include "util/script_types.h"

namespace Framework {
namespace {

using Platform::Bundles::AssetKind;

// Scripts that name no kind load whatever is at the path, as the host's own callers do.
Platform::Value AnyKind() {
    // The default is kept as a script value, so the enumerator is passed as its integer.
    return static_cast<int64_t>(AssetKind::Any);
}

// Each Defaults call follows the method it belongs to and has to stay right behind it when methods
// are added or moved. Through it a script's LoadAsset("UI/Login.prefab") runs as if AssetKind::Any
// had been given.
Platform::TypeInfo Build() {
    Platform::TypeInfo type =
        Platform::TypeBuilder<ResManager>("Framework.ResManager")
            .StaticClass()
            .StaticProperty("Initialized", &ResManager::Initialized)
            .StaticMethod(
                "ContainsAsset",
                [](const std::string& packagePath) { return ResManager::ContainsAsset(packagePath); })
            .StaticMethod("GetBundlePath",
                          [](const std::string& packagePath) {
                              // A path without a bundle has no file name, so the optional result
                              // goes through Nullable.
                              return ScriptTypes::Nullable(ResManager::GetBundlePath(packagePath));
                          })
            .StaticMethod(
                "ToManifestPath",
                [](const std::string& packagePath) { return ResManager::ToManifestPath(packagePath); })
            // A path the manifest does not know gives nil; a load that fails gives a request with its error.
            .StaticMethod("LoadAsset",
                          [](const std::string& packagePath, AssetKind kind) {
                              return ResManager::LoadAsset(packagePath, kind);
                          })
            .Defaults({AnyKind()})
            .StaticMethod("LoadAssetAsync",
                          [](const std::string& packagePath, AssetKind kind) {
                              return ResManager::LoadAssetAsync(packagePath, kind);
                          })
            .Defaults({AnyKind()})
            .StaticMethod("LoadAllAssetAsync",
                          [](const std::string& packagePath, AssetKind kind) {
                              return ResManager::LoadAllAssetAsync(packagePath, kind);
                          })
            .Defaults({AnyKind()})
            .StaticMethod("SetBundleResident",
                          [](const std::string& bundleName, bool resident) {
                              return ResManager::SetBundleResident(bundleName, resident);
                          })
            .StaticMethod("CleanupUnused", [] { ResManager::CleanupUnused(); })
            .StaticMethod("IsBusy", [] { return ResManager::IsBusy(); })
            .StaticMethod("DumpStats", [] { ResManager::DumpStats(); })
            .Build();
    // The lambda returns what Nullable makes of the optional, so the string result type is
    // declared by hand. The name must match the one registered above.
    ScriptTypes::DeclareResult(type, "GetBundlePath", ScriptTypes::TypeOf<std::string>());
    return type;
}

}  // namespace

// The parameter is only a tag that selects this overload; ResManager has a deleted constructor, so
// no object could be passed.
const Platform::TypeInfo& DescribeType(std::type_identity<ResManager>) {
    static const Platform::TypeInfo type = Build();
    return type;
}

}  // namespace Framework
