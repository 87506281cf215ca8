/*
 * Answers questions about the device, package files and stored preferences by forwarding to the
 * platform layer. The device and file reads and the preference calls go through Guarded, which
 * turns an exception into a logged warning and a fallback: nullopt, false, -1 or an empty string.
 * RestartApp, OpenSettings, OpenMarket and GetIdentifier call directly, so an exception there
 * reaches the caller. The remaining methods give fixed answers without asking the platform.
 */
#include "services/cross_platform.h"

#include <exception>

#include "boot/app_info.h"
#include "platform/device/app_actions.h"
#include "platform/device/deploy_settings.h"
#include "platform/device/device_uuid.h"
#include "platform/device/disk_space.h"
#include "platform/device/locale_info.h"
#include "platform/device/native_prefs.h"
#include "platform/device/package_files.h"
#include "platform/device/system_info.h"
#include "platform/device/time_zone_info.h"
#include "platform/engine/application.h"
#include "platform/engine/debug.h"

namespace Framework {
namespace {

constexpr int kIpv4Family = 2;
constexpr const char* kIdentifierSetting = "app_identifier";

// Runs a read of the native layer; a failure becomes the warning `prefix` + reason and the fallback.
template <typename F, typename R>
auto Guarded(const std::string& prefix, R fallback, F&& read) -> R {
    // Catches what derives from std::exception; anything else passes through. The reason is
    // appended straight to the prefix, which is why the prefixes end in a space.
    try {
        return read();
    } catch (const std::exception& e) {
        Platform::Debug::LogWarning(prefix + e.what());
        return fallback;
    }
}

}  // namespace

std::optional<std::string> CrossPlatform::ReadFile(const std::string& relativePath) {
    // Done outside the guarded read because the warning text needs the path too. An exception
    // thrown here is therefore not caught.
    const std::string path = Platform::PackageFiles::NormalizeSeparators(relativePath);
    return Guarded("CrossPlatform: android read " + path + " failed ", std::optional<std::string>(),
                   [&] { return Platform::PackageFiles::ReadText(Platform::Application::DataPath(), path); });
}

// A false result means that the file is absent or that the check failed; only the warning tells
// the two apart.
bool CrossPlatform::IsFileExist(const std::string& relativePath) {
    const std::string path = Platform::PackageFiles::NormalizeSeparators(relativePath);
    return Guarded("CrossPlatform: android exists " + path + " failed ", false,
                   [&] { return Platform::PackageFiles::Exists(Platform::Application::DataPath(), path); });
}

// -1 marks a failed read, so test for it before using the number in a sum or comparison.
int CrossPlatform::GetAvailableMemory() {
    return Guarded("CrossPlatform: android available memory failed ", -1,
                   [] { return Platform::SystemInfo::AvailableMemory(); });
}

int CrossPlatform::GetUsedMemory() {
    return Guarded("CrossPlatform: android used memory failed ", -1,
                   [] { return Platform::SystemInfo::UsedMemory(); });
}

int64_t CrossPlatform::GetAvailableDiskSpace() {
    // The fallback's type sets the return type of Guarded. A plain -1 would make it int, which
    // cannot hold sizes of 2 GiB and more.
    return Guarded("CrossPlatform: android available disk space failed ", int64_t{-1}, [] {
        return Platform::DiskSpace::Available(Platform::Application::PersistentDataPath());
    });
}

int64_t CrossPlatform::GetTotalDiskSpace() {
    return Guarded("CrossPlatform: android total disk space failed ", int64_t{-1},
                   [] { return Platform::DiskSpace::Total(Platform::Application::PersistentDataPath()); });
}

// After a failure the id is empty, and AnalyticsBI then sends an empty "machine_code".
std::string CrossPlatform::GetDeviceUUID() {
    return Guarded("CrossPlatform: android device uuid failed ", std::string(),
                   [] { return Platform::DeviceUuid::Get(Platform::Application::PersistentDataPath()); });
}

std::optional<std::string> CrossPlatform::GetPreferredLanguage() {
    return Guarded("CrossPlatform: android preferred language failed ", std::optional<std::string>(),
                   [] { return Platform::LocaleInfo::PreferredLanguage(); });
}

std::optional<std::string> CrossPlatform::GetDeviceTimeZoneId() {
    return Guarded("CrossPlatform: android device timezone failed ", std::optional<std::string>(),
                   [] { return Platform::TimeZoneInfo::DeviceTimeZoneId(); });
}

void CrossPlatform::SetPrefValue(const std::string& key, const std::string& value) {
    // The bool is there only because Guarded has to return something. It is discarded, so the
    // caller is not told of a failed write; the warning is the sole trace.
    Guarded("CrossPlatform: android set pref value failed ", false, [&] {
        Platform::NativePrefs::Set(Platform::Application::PersistentDataPath(), key, value);
        return true;
    });
}

// A missing key, a failed read and a stored empty value all come back as "".
std::string CrossPlatform::GetPrefValue(const std::string& key) {
    return Guarded("CrossPlatform: android get pref value failed ", std::string(), [&] {
        return Platform::NativePrefs::Get(Platform::Application::PersistentDataPath(), key).value_or("");
    });
}

void CrossPlatform::RestartApp() {
    Platform::AppActions::RestartApp();
}

void CrossPlatform::OpenSettings() {
    Platform::AppActions::OpenSettings();
}

void CrossPlatform::OpenMarket(const std::string& url) {
    Platform::AppActions::OpenMarket(url);
}

std::string CrossPlatform::GetIdentifier() {
    const std::string configured = Platform::DeploySettings::GetOr(kIdentifierSetting, "");
    // A setting that is present but empty counts as unset and falls back to the built-in
    // identifier.
    return configured.empty() ? AppInfo::Identifier() : configured;
}

// Callers get no country here and need a fallback of their own.
std::optional<std::string> CrossPlatform::GetStoreCountryCode() {
    return std::nullopt;
}

void CrossPlatform::ResolveIPv6(const std::string& serverIp, int /*serverPort*/, std::string& newServerIp,
                                int& ipType) {
    // No lookup takes place: the address is handed back unchanged, the family is set to 2, and the
    // port plays no part.
    newServerIp = serverIp;
    ipType = kIpv4Family;
}

void CrossPlatform::RequestAttAuthorization() {}

int CrossPlatform::GetAttAuthorizationStatus() {
    return 0;
}

}  // namespace Framework
