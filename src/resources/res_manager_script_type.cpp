#include "resources/res_manager_script_type.h"

#include <string>

#include "platform/engine/type_builder.h"
#include "util/script_types.h"

namespace Framework {
namespace {

// The asset and bundle loads (LoadAsset, LoadAssetAsync, LoadAllAssetAsync, SetBundleResident) join once
// the asset-bundle package's request types are described for scripts.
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
                              return ScriptTypes::Nullable(ResManager::GetBundlePath(packagePath));
                          })
            .StaticMethod(
                "ToManifestPath",
                [](const std::string& packagePath) { return ResManager::ToManifestPath(packagePath); })
            .StaticMethod("CleanupUnused", [] { ResManager::CleanupUnused(); })
            .StaticMethod("IsBusy", [] { return ResManager::IsBusy(); })
            .StaticMethod("DumpStats", [] { ResManager::DumpStats(); })
            .Build();
    ScriptTypes::DeclareResult(type, "GetBundlePath", ScriptTypes::TypeOf<std::string>());
    return type;
}

}  // namespace

const Platform::TypeInfo& DescribeType(std::type_identity<ResManager>) {
    static const Platform::TypeInfo type = Build();
    return type;
}

}  // namespace Framework
