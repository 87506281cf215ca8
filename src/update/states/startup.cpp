/*
 * Brings the stored downloads and version records in line with the running app and engine before
 * the update begins. A pending clear request is served first; then the stored version strings are
 * compared with the current ones. A changed engine drops the downloads, a changed app alone drops
 * the manifests and version records, and a run with no stored app version only stores both
 * strings.
 */
#include "update/states/startup.h"

#include <filesystem>
#include <system_error>

#include "boot/define.h"
#include "boot/version_manager.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/debug.h"
#include "platform/settings/player_prefs.h"
#include "update/update_machine.h"
#include "util/file_util.h"

namespace Framework {
namespace {

// Folds only A to Z, whatever the locale: "1.0B" equals "1.0b", while other bytes must match
// exactly.
bool EqualsOrdinalIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool IsManifestName(const std::string& name) {
    // The prefix and the ending have five characters each, so the shortest match is "main_.json",
    // with nothing between them.
    return name.size() >= 10 && name.starts_with("main_") && name.ends_with(".json");
}

}  // namespace

std::string Startup::EngineVersion() {
    return Platform::DeploySettings::GetOr(EngineVersionSetting, DefaultEngineVersion);
}

Platform::Routine Startup::Run() {
    Housekeep();
    // The machine read the version records before the housekeeping deleted any of them; what "CompareVersion"
    // decides on must be what is on the device now.
    VersionManager::Init();
    Machine().ChangeState(UpdateMachine::CheckNetworkName);
    co_return;
}

void Startup::Housekeep() {
    using Platform::PlayerPrefs;
    // Serving the request does not end the housekeeping: the version checks below still run and
    // update the stored strings.
    if (PlayerPrefs::GetInt(NeedClearDataKey, 0) == 1) {
        PlayerPrefs::SetInt(NeedClearDataKey, 0);
        ClearDownloads();
    }
    const std::string lastAppVersion = PlayerPrefs::GetString(LastAppVersionKey, "");
    const std::string& appVersion = VersionManager::AppVersion();
    const std::string engineVersion = EngineVersion();
    if (lastAppVersion.empty()) {
        PlayerPrefs::SetString(LastAppVersionKey, appVersion);
        PlayerPrefs::SetString(LastEngineVersionKey, engineVersion);
        return;
    }
    // A missing engine version reads as empty, so it differs from any non-empty one and counts as
    // a change.
    if (PlayerPrefs::GetString(LastEngineVersionKey, "") != engineVersion) {
        // Bundles built for another engine cannot be loaded by this one.
        ClearDownloads();
        PlayerPrefs::SetString(LastAppVersionKey, appVersion);
        PlayerPrefs::SetString(LastEngineVersionKey, engineVersion);
        return;
    }
    if (!EqualsOrdinalIgnoringCase(lastAppVersion, appVersion)) {
        PlayerPrefs::SetString(LastAppVersionKey, appVersion);
        // Bundle files are named by their content hash and may be reused; only the records go.
        ForgetManifests();
        FileUtil::DeleteFile(VersionManager::VersionsFilePath());
        FileUtil::DeleteFile(Define::ResVersionFilePath());
        // The bundles kept here may be stale for the new app; StartGame starts their cleanup when
        // it finds this mark and has a hook for it.
        PlayerPrefs::SetInt(Define::PendingBundleCleanupKey, 1);
    }
}

void Startup::ClearDownloads() {
    const std::string bundles = Define::BundlesPath();
    std::error_code ec;
    if (std::filesystem::exists(bundles, ec)) {
        FileUtil::ClearDir(bundles);
    }
    // Deleted even when the directory is missing, because the record must not claim resources that
    // are gone.
    FileUtil::DeleteFile(Define::ResVersionFilePath());
}

void Startup::ForgetManifests() {
    const std::filesystem::path bundles = Define::BundlesPath();
    std::error_code ec;
    if (!std::filesystem::is_directory(bundles, ec)) {
        return;
    }
    // A successful increment clears ec, so an entry whose type cannot be read is passed over; a
    // failure to open or advance the listing ends the loop and is logged below.
    for (std::filesystem::directory_iterator it(bundles, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && IsManifestName(it->path().filename().string())) {
            FileUtil::DeleteFile(it->path().string());
        }
    }
    if (ec) {
        Platform::Debug::LogWarning("Startup: cannot list " + bundles.string() + ": " + ec.message());
    }
}

}  // namespace Framework
