/*
 * Records app-level actions in the service log and, for the store page, starts the configured
 * opener program. OpenMarket logs the URL, looks up the opener, checks the URL and then launches,
 * so a refused URL has still been logged.
 */
#include "platform/device/app_actions.h"

#include <filesystem>

#include "base/exceptions.h"
#include "platform/device/deploy_settings.h"
#include "platform/device/opener_program.h"
#include "platform/engine/application.h"
#include "platform/sdk/service_log.h"

namespace Platform {
namespace {

constexpr const char* kService = "CrossPlatform";

// A relative program path names a helper shipped in the app package, never one found through PATH.
std::string OpenerPath(const std::string& setting) {
    const std::filesystem::path path(setting);
    // With data path "/app", the setting "bin/open" becomes "/app/bin/open". An absolute path, or
    // any path while the data path is empty, is used as written.
    if (path.is_absolute() || Application::DataPath().empty()) {
        return setting;
    }
    return (std::filesystem::path(Application::DataPath()) / path).string();
}

void CheckUrl(const std::string& url) {
    if (url.empty()) {
        throw System::ArgumentException("OpenMarket: empty store URL");
    }
    if (url.front() == '-') {
        throw System::ArgumentException("OpenMarket: a store URL must not start with \"-\"");
    }
    // A program argument ends at its first NUL, so the opener would see a shortened URL.
    if (url.find('\0') != std::string::npos) {
        throw System::ArgumentException("OpenMarket: the store URL holds a NUL character");
    }
}

}  // namespace

void AppActions::RestartApp() {
    ServiceLog::Write(kService, "RestartApp");
}

void AppActions::OpenSettings() {
    ServiceLog::Write(kService, "OpenSettings");
}

std::optional<std::shared_future<int>> AppActions::OpenMarket(const std::string& url) {
    ServiceLog::Write(kService, "OpenMarket", {{"url", url}});
    const std::optional<std::string> opener = DeploySettings::Get(OpenerSetting);
    // An empty setting counts as no opener, and the URL is then not checked at all.
    if (!opener || opener->empty()) {
        return std::nullopt;
    }
    CheckUrl(url);
    return OpenerProgram::Launch(OpenerPath(*opener), url);
}

}  // namespace Platform
