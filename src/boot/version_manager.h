// The app's version and the resource versions: the one shipped in the package, the one installed in the
// persistent data directory, and the server code of the version node chosen at the last update (the code
// "review" marks a build under store review). Main thread only.
//
// The app version is the deployment setting "app_version" (deploy.json or REELSHELL_APP_VERSION), as the
// platform would report the installed app's version; "1.0.0" when the build sets none.
//
// SaveManifestVersion records the manifest in "<persistent data>/Bundles/versions.json", the registry of
// the asset-bundle package, written whole as
//     {"versions":[{"name":"Main","hash":"<manifest hash>","size":<bytes>}]}
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Framework {

class VersionManager {
  public:
    VersionManager() = delete;

    static constexpr const char* ManifestName = "Main";
    static constexpr const char* ReviewCode = "review";
    static constexpr const char* AppVersionSetting = "app_version";
    static constexpr const char* DefaultAppVersion = "1.0.0";
    static constexpr const char* VersionsFileName = "versions.json";

    // Reads the app version, loads and caches the packaged resource version, and sets ResVersion from
    // LoadResVersion(). Called at each start of the update machine.
    static void Init();
    // Forgets everything Init and the saves learnt (a new engine run; tests).
    static void Reset();

    // Read from the deployment settings at first use, so that events sent before Init (the boot's first
    // analytics) already carry it; Init reads it again.
    static const std::string& AppVersion();
    // The resource version in effect: the larger of the installed and the packaged one.
    static int ResVersion() { return resVersion_; }
    // The version recorded in the persistent "res_version.txt"; 0 when none was read or saved.
    static int RecordResVersion() { return recordResVersion_; }
    static const std::string& ServerCode() { return serverCode_; }
    static void SetServerCode(std::string code) { serverCode_ = std::move(code); }
    static bool IsGameReview() { return serverCode_ == ReviewCode; }
    // When false, every HideInReview object hides itself as it is created.
    static bool ScEnabled() { return scEnabled_; }
    static void ApplyScChannelShow(bool show) { scEnabled_ = show; }
    // The packaged version, loaded on first use and cached.
    static int PackageResVersion();

    // The package file "res_version.txt": its number, 0 with a warning when it is missing or not a number.
    static int LoadPackageResVersion();
    // Reads the installed version (a positive number becomes RecordResVersion; a missing file means nothing
    // is installed, 0; anything else is logged and ignored) and returns the larger of RecordResVersion and
    // PackageResVersion.
    static int LoadResVersion();
    // Writes `version` as the installed version; RecordResVersion and ResVersion become it. False, with an
    // error log line, when the file cannot be written (the values in memory are still updated, so this run
    // goes on with the version it installed).
    static bool SaveResVersion(int version);
    // Deletes the installed version, so that the next update fetches whatever the device lacks of the
    // target release (an install found damaged). ResVersion falls back to the packaged version.
    static void ForgetInstalledVersion();
    // Records the manifest file "main_<hash>.json" of `size` bytes as the package's only "Main" entry. A
    // file name without that form, or a failed write, is logged as a warning and changes nothing.
    static void SaveManifestVersion(const std::string& file, int64_t size);
    // The hash part of "main_<hash>.json" (both ends ignoring letter case); nothing for other names.
    static std::optional<std::string> ExtractManifestHash(const std::string& name);
    // Whether the app version `target` is newer than `source`, comparing the first three dotted numbers.
    // False when either has fewer than three parts or a part is not a number (logged at error level).
    static bool CheckIsNewVersion(const std::string& source, const std::string& target);

    static std::string VersionsFilePath();

  private:
    static void ReadAppVersion();

    static inline std::string appVersion_ = DefaultAppVersion;
    static inline bool appVersionRead_ = false;
    static inline int resVersion_ = 0;
    static inline int recordResVersion_ = 0;
    static inline std::string serverCode_;
    static inline bool scEnabled_ = true;
    static inline std::optional<int> packageResVersion_;
};

}  // namespace Framework
