/*
 * Describes VersionManager to scripts as a static class. Build lists the properties and methods
 * once, and DescribeType keeps the finished description for the rest of the run. The entries hold
 * functions rather than values, so a script reading ResVersion gets the number current at that
 * moment. Only ServerCode and ScEnabled are given setters; the other properties are read-only, and
 * the installed version changes through SaveResVersion.
 */
#include "boot/version_manager_script_type.h"

#include <string>

#include "platform/engine/type_builder.h"
#include "util/script_types.h"

namespace Framework {
namespace {

// Each name given here is what scripts use, so renaming one breaks the scripts that refer to it,
// while the C++ name behind it can change freely.
Platform::TypeInfo Build() {
    Platform::TypeInfo type =
        Platform::TypeBuilder<VersionManager>("Framework.VersionManager")
            .StaticClass()
            .StaticProperty("ManifestName", [] { return std::string(VersionManager::ManifestName); })
            .StaticProperty("ReviewCode", [] { return std::string(VersionManager::ReviewCode); })
            .StaticProperty("AppVersion", &VersionManager::AppVersion)
            .StaticProperty("ResVersion", &VersionManager::ResVersion)
            .StaticProperty("RecordResVersion", &VersionManager::RecordResVersion)
            .StaticProperty("ServerCode", &VersionManager::ServerCode,
                            [](const std::string& code) { VersionManager::SetServerCode(code); })
            .StaticProperty("IsGameReview", &VersionManager::IsGameReview)
            .StaticProperty("ScEnabled", &VersionManager::ScEnabled, &VersionManager::ApplyScChannelShow)
            .StaticProperty("PackageResVersion", &VersionManager::PackageResVersion)
            .StaticMethod("Init", [] { VersionManager::Init(); })
            .StaticMethod("LoadPackageResVersion", [] { return VersionManager::LoadPackageResVersion(); })
            .StaticMethod("LoadResVersion", [] { return VersionManager::LoadResVersion(); })
            .StaticMethod("SaveResVersion",
                          [](int version) { return VersionManager::SaveResVersion(version); })
            .StaticMethod("SaveManifestVersion",
                          [](const std::string& file, int64_t size) {
                              VersionManager::SaveManifestVersion(file, size);
                          })
            .StaticMethod("ExtractManifestHash",
                          [](const std::string& name) {
                              // A name that is not of the manifest form yields an empty optional,
                              // which Nullable converts for the script side.
                              return ScriptTypes::Nullable(VersionManager::ExtractManifestHash(name));
                          })
            .StaticMethod("CheckIsNewVersion",
                          [](const std::string& source, const std::string& target) {
                              return VersionManager::CheckIsNewVersion(source, target);
                          })
            .StaticMethod("ApplyScChannelShow", [](bool show) { VersionManager::ApplyScChannelShow(show); })
            .Build();
    // Nullable wraps the returned value, so the method's result is declared separately as a
    // string. This has to happen while the description is still a modifiable local.
    ScriptTypes::DeclareResult(type, "ExtractManifestHash", ScriptTypes::TypeOf<std::string>());
    return type;
}

}  // namespace

// The type_identity argument carries no data and only selects this overload; VersionManager has a
// deleted constructor, so no object of it could be passed instead.
const Platform::TypeInfo& DescribeType(std::type_identity<VersionManager>) {
    static const Platform::TypeInfo type = Build();
    return type;
}

}  // namespace Framework
