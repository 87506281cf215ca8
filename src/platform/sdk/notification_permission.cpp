#include "platform/sdk/notification_permission.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/device/atomic_file.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/application.h"
#include "platform/engine/debug.h"
#include "platform/json/json_reader.h"
#include "platform/sdk/service_log.h"

namespace Platform {
namespace {

constexpr const char* kService = "Notifications";
constexpr const char* kFileName = "notification_permission.json";
constexpr int kDefaultSdkLevel = 33;
// The first level at which notifications need the runtime permission.
constexpr int kPermissionLevel = 33;

std::string FilePath() {
    const std::string& data = Application::PersistentDataPath();
    return data.empty() ? std::string() : data + "/" + kFileName;
}

bool StoredGrant() {
    const std::string path = FilePath();
    if (path.empty()) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::optional<nlohmann::json> parsed =
        Json::Parse(text.str(), "notification permission", nullptr, 4, 4096);
    return parsed && parsed->is_object() && parsed->value("granted", false) == true;
}

void StoreGrant(bool granted) {
    const std::string path = FilePath();
    if (path.empty()) {
        return;
    }
    try {
        AtomicFile::Write(
            path, nlohmann::json({{"permission", NotificationPermission::Permission}, {"granted", granted}})
                      .dump());
    } catch (const std::exception& e) {
        Debug::LogWarning(std::string("Notifications: cannot record the permission: ") + e.what());
    }
}

}  // namespace

int NotificationPermission::SdkLevel() {
    const auto text = DeploySettings::Get("android_sdk_level");
    if (!text) {
        return kDefaultSdkLevel;
    }
    char* end = nullptr;
    const long level = std::strtol(text->c_str(), &end, 10);
    return end != text->c_str() && *end == '\0' && level > 0 && level < 1000 ? static_cast<int>(level)
                                                                             : kDefaultSdkLevel;
}

bool NotificationPermission::IsGranted() {
    return SdkLevel() < kPermissionLevel || StoredGrant();
}

void NotificationPermission::Request() {
    const bool grant = DeploySettings::GetOr("notification_permission_answer", "grant") != "deny";
    ServiceLog::Write(kService, "requestPermission",
                      {{"permission", Permission}, {"answer", grant ? "grant" : "deny"}});
    StoreGrant(grant);
}

bool NotificationPermission::SystemSwitchEnabled() {
    return DeploySettings::GetOr("notifications_enabled", "true") != "false";
}

bool NotificationPermission::CanShow() {
    return SdkLevel() >= kPermissionLevel ? StoredGrant() : SystemSwitchEnabled();
}

void NotificationPermission::OpenSettings() {
    ServiceLog::Write(kService, "openNotificationSettings");
}

void NotificationPermission::ResetForTests() {
    const std::string path = FilePath();
    if (!path.empty()) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
}

}  // namespace Platform
