// The shell's one door to device facts and app-level actions the engine does not offer: files inside the
// app package, memory and disk space, the device UUID, language, time zone, the native key-value store,
// and restarting the app or opening the settings or the store page. Synchronous, on the caller's thread.
//
// The read operations never throw: a failure is logged as a warning and gives the failure value of each
// operation (nothing, false, -1 or ""). The three app actions let their errors reach the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Framework {

class CrossPlatform {
  public:
    CrossPlatform() = delete;

    // A file of the app package by a path relative to the package root ("\" read as "/"); nothing when it
    // is missing, unreadable, or the path would leave the package.
    static std::optional<std::string> ReadFile(const std::string& relativePath);
    static bool IsFileExist(const std::string& relativePath);

    // Megabytes the system can still give to apps; -1 when unknown.
    static int GetAvailableMemory();
    // Megabytes this process holds in memory (its resident set); -1 when unknown.
    static int GetUsedMemory();
    // Bytes free for the app, and the size, of the file system of the persistent data directory; -1 when
    // unknown.
    static int64_t GetAvailableDiskSpace();
    static int64_t GetTotalDiskSpace();
    // A random UUID made on first use and kept in the persistent data directory; never empty.
    static std::string GetDeviceUUID();
    // The language tag of the user's locale ("en-US"); nothing when the locale names no language.
    static std::optional<std::string> GetPreferredLanguage();
    // The time-zone id ("Europe/Berlin"); nothing when the system has no configured zone.
    static std::optional<std::string> GetDeviceTimeZoneId();
    // The native layer's own key-value store, kept apart from the engine's stored settings. GetPrefValue
    // gives "" for a key never set and on failure.
    static void SetPrefValue(const std::string& key, const std::string& value);
    static std::string GetPrefValue(const std::string& key);

    // App actions: recorded in the service log; OpenMarket also hands the URL to the deployment's opener
    // program ("store_opener") when one is set.
    static void RestartApp();
    static void OpenSettings();
    static void OpenMarket(const std::string& url);

    // The application identifier (package name): the deployment setting "app_identifier", or the identity
    // file's "identifier" when the build sets none.
    static std::string GetIdentifier();
    // Nothing on this platform.
    static std::optional<std::string> GetStoreCountryCode();
    // The address unchanged with the IPv4 family number 2: this platform needs no IPv6 synthesis.
    static void ResolveIPv6(const std::string& serverIp, int serverPort, std::string& newServerIp,
                            int& ipType);
    // Tracking authorization belongs to another platform: nothing to ask, status 0.
    static void RequestAttAuthorization();
    static int GetAttAuthorizationStatus();
};

}  // namespace Framework
