/*
 * Exposes ResManager to scripts as a static class. Build registers small adapters that take script
 * arguments, call ResManager and turn the C++ answer into something a script can hold: a missing
 * bundle, version or path list becomes nil, and a coroutine becomes a RoutineLoad to poll. Once
 * the builder chain has ended, DeclareResult adds the value type for the methods named there.
 * DescribeType keeps the one finished description and hands out a reference to it.
 */
#include "resources/res_manager_script_type.h"

#include <cstdint>
#include <string>

#include "platform/bundles/asset_kind_script_type.h"
#include "platform/bundles/asset_request_script_type.h"
#include "platform/bundles/asset_script_type.h"
#include "platform/bundles/bundle_request_script_type.h"
#include "platform/engine/type_builder.h"
#include "resources/manifest_records_script_type.h"
#include "resources/res_manager.h"
#include "resources/routine_load.h"
#include "util/script_types.h"

namespace Framework {
namespace {

using Platform::Bundles::AssetKind;

// Scripts that name no kind load whatever is at the path, as the host's own callers do.
Platform::Value AnyKind() {
    // The enumerator is stored as its integer, since a default is handed to the builder as a
    // Platform::Value and not as an AssetKind.
    return static_cast<int64_t>(AssetKind::Any);
}

// A copy of the found entry, or nil.
Platform::Value BundleEntry(const Platform::Bundles::BundleRef& found) {
    // The reference must be tested before its bundle pointer is followed below; a path or name
    // without a bundle ends here.
    if (!found) {
        return std::monostate{};
    }
    return Platform::ValueTraits<Platform::Bundles::ManifestBundle>::To(*found.bundle);
}

// Nil when there is no version, otherwise the entry without its manifest. The argument is const,
// so the manifest member is cleared on a copy and the caller's entry stays whole.
Platform::Value VersionEntry(const std::optional<Platform::Bundles::ManifestVersion>& version) {
    if (!version) {
        return std::monostate{};
    }
    Platform::Bundles::ManifestVersion copy = *version;
    copy.manifest.reset();
    return Platform::ValueTraits<Platform::Bundles::ManifestVersion>::To(copy);
}

// Works in two steps: the chain registers the members and ends in a TypeInfo, then the
// DeclareResult calls amend that TypeInfo by method name. A method renamed in the chain must be
// renamed in its DeclareResult call too. A Defaults call belongs to the StaticMethod just before
// it, so the two have to move together.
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
                              // The C++ answer is an optional string; Nullable carries its empty
                              // state over to the script, so a path without a bundle stays
                              // distinct from an empty string.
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
                              // Answers with the request while the load may still be running, so a
                              // script has to wait for its end before it reads the asset.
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
            .StaticMethod("TryGetBundle",
                          [](const std::string& packagePath) {
                              return BundleEntry(ResManager::TryGetBundle(packagePath));
                          })
            .StaticMethod("TryGetBundleByName",
                          [](const std::string& bundleName) {
                              // Takes the bundle's own name, such as lua_core.u, where
                              // TryGetBundle takes the package path of an asset.
                              return BundleEntry(ResManager::TryGetBundleByName(bundleName));
                          })
            // The local files of the bundle and of those it depends on, in load order; nil when any is
            // unknown.
            .StaticMethod("TryGetBundleLocalPaths",
                          [](const std::string& packagePathOrName) -> Platform::Value {
                              // The offsets are collected because the C++ call asks for them; only
                              // the paths go on to the script.
                              std::vector<std::string> paths;
                              std::vector<uint64_t> offsets;
                              // On false the vectors are not looked at, so the script gets nil and
                              // never a partial list.
                              if (!ResManager::TryGetBundleLocalPaths(packagePathOrName, paths, offsets)) {
                                  return std::monostate{};
                              }
                              return Platform::ValueTraits<std::vector<std::string>>::To(paths);
                          })
            .StaticMethod("TryAssembleManifest",
                          [](bool quiet) { return ResManager::TryAssembleManifest(quiet); })
            .StaticMethod("LoadManifestVersion",
                          [] { return VersionEntry(ResManager::LoadManifestVersion()); })
            .StaticMethod("CreateManifestVersionFromPackage",
                          [] { return VersionEntry(ResManager::CreateManifestVersionFromPackage()); })
            // The routines run on the game host; scripts poll the load they get for its end.
            .StaticMethod("Initialize", [] { return RoutineLoad::Start(ResManager::Initialize()); })
            .StaticMethod("Shutdown", [] { return RoutineLoad::Start(ResManager::Shutdown()); })
            .StaticMethod("PreloadLuaBundles",
                          [] { return RoutineLoad::Start(ResManager::PreloadLuaBundles()); })
            .StaticProperty("PreloadLuaBundleNames",
                            [] {
                                // The constant holds string views, so each read of the property
                                // copies the four names into strings that the returned list owns.
                                return std::vector<std::string>(ResManager::PreloadLuaBundleNames.begin(),
                                                                ResManager::PreloadLuaBundleNames.end());
                            })
            .StaticMethod("CleanupUnused", [] { ResManager::CleanupUnused(); })
            .StaticMethod("IsBusy", [] { return ResManager::IsBusy(); })
            .StaticMethod("DumpStats", [] { ResManager::DumpStats(); })
            .Build();
    ScriptTypes::DeclareResult(type, "GetBundlePath", ScriptTypes::TypeOf<std::string>());
    // BundleEntry returns a plain Platform::Value, whose C++ type does not tell that a
    // ManifestBundle is inside. The type declared here has to match the conversion BundleEntry
    // makes.
    ScriptTypes::DeclareResult(type, "TryGetBundle",
                               ScriptTypes::TypeOf<Platform::Bundles::ManifestBundle>());
    ScriptTypes::DeclareResult(type, "TryGetBundleByName",
                               ScriptTypes::TypeOf<Platform::Bundles::ManifestBundle>());
    // Has to stay the type the adapter converts on success, a list of strings.
    ScriptTypes::DeclareResult(type, "TryGetBundleLocalPaths",
                               ScriptTypes::TypeOf<std::vector<std::string>>());
    // VersionEntry hides its type in the same way, for both version methods.
    ScriptTypes::DeclareResult(type, "LoadManifestVersion",
                               ScriptTypes::TypeOf<Platform::Bundles::ManifestVersion>());
    ScriptTypes::DeclareResult(type, "CreateManifestVersionFromPackage",
                               ScriptTypes::TypeOf<Platform::Bundles::ManifestVersion>());
    return type;
}

}  // namespace

// The unnamed tag only selects this overload. It carries the type without an object, which
// ResManager could not supply because its constructor is deleted.
const Platform::TypeInfo& DescribeType(std::type_identity<ResManager>) {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and every caller sees the same TypeInfo.
    static const Platform::TypeInfo type = Build();
    return type;
}

}  // namespace Framework
