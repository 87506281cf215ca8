/*
 * Builds the script description of DownloadManager once and hands out the same object on every
 * request. Each script call goes through a small lambda straight to the static method of the same
 * name, so no behaviour lives here. The one result that can be absent is wrapped on its way out,
 * and its type is declared separately once the description is built.
 */
#include "update/download_manager_script_type.h"

#include <string>
#include <vector>

#include "platform/engine/type_builder.h"
#include "update/res_download_request_script_type.h"
#include "util/script_types.h"

namespace Framework {
namespace {

// The lambdas fix the argument types; for IsBundleReady this also picks the overload that takes an
// asset path over the private one that takes a bundle.
Platform::TypeInfo Build() {
    Platform::TypeInfo type =
        Platform::TypeBuilder<DownloadManager>("Framework.DownloadManager")
            .StaticClass()
            .StaticMethod("Setup", [](const std::string& cdnRoot) { DownloadManager::Setup(cdnRoot); })
            .StaticMethod(
                "DownloadBundleAsync",
                [](const std::string& assetPath) { return DownloadManager::DownloadBundleAsync(assetPath); })
            .StaticMethod("DownloadBundlesAsync",
                          [](const std::vector<std::string>& assetPaths) {
                              return DownloadManager::DownloadBundlesAsync(assetPaths);
                          })
            .StaticMethod(
                "IsBundleReady",
                [](const std::string& assetPath) { return DownloadManager::IsBundleReady(assetPath); })
            .StaticMethod(
                "GetBundleSize",
                [](const std::string& assetPath) { return DownloadManager::GetBundleSize(assetPath); })
            .StaticMethod(
                "IsBundleInPackage",
                [](const std::string& assetPath) { return DownloadManager::IsBundleInPackage(assetPath); })
            .StaticMethod(
                "GetPersistentFilePath",
                [](const std::string& name) { return DownloadManager::GetPersistentFilePath(name); })
            .StaticMethod("CheckFileExist",
                          [](const std::string& name) { return DownloadManager::CheckFileExist(name); })
            .StaticMethod(
                "CheckPersistentFileExist",
                [](const std::string& name) { return DownloadManager::CheckPersistentFileExist(name); })
            .StaticMethod("MatchLuaThemeBundle",
                          [](const std::string& bundleName) {
                              // A name that matches no game bundle gives an empty optional, which
                              // has to pass through Nullable to reach the script.
                              return ScriptTypes::Nullable(DownloadManager::MatchLuaThemeBundle(bundleName));
                          })
            .Build();
    // Must name the same method as the registration above and the type inside the optional, here
    // std::string.
    ScriptTypes::DeclareResult(type, "MatchLuaThemeBundle", ScriptTypes::TypeOf<std::string>());
    return type;
}

}  // namespace

const Platform::TypeInfo& DescribeType(std::type_identity<DownloadManager>) {
    // Built on the first call; later calls return a reference to this same object, so callers may
    // keep it.
    static const Platform::TypeInfo type = Build();
    return type;
}

}  // namespace Framework
