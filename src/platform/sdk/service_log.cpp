#include "platform/sdk/service_log.h"

#include <ctime>
#include <deque>
#include <fstream>
#include <mutex>

#include <fmt/format.h>

#include "platform/device/private_file.h"
#include "platform/engine/application.h"
#include "platform/engine/debug.h"
#include "platform/engine/time.h"

namespace Platform {
namespace {

std::mutex g_mutex;
std::deque<nlohmann::json> g_recent;
constexpr size_t kRecentLimit = 1000;

// For example, 1500 gives "1970-01-01T00:00:01.500Z".
std::string IsoTime(int64_t millis) {
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", parts.tm_year + 1900, parts.tm_mon + 1,
                       parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, millis % 1000);
}

}  // namespace

std::string ServiceLog::Masked(const std::string& value) {
    return value.empty() ? std::string() : std::string("***");
}

std::string ServiceLog::FilePath() {
    const std::string& data = Application::PersistentDataPath();
    return data.empty() ? std::string() : data + "/service.log.jsonl";
}

void ServiceLog::Write(const std::string& service, const std::string& call, nlohmann::json args) {
    nlohmann::json line = {{"time", IsoTime(Time::UtcNowMilliseconds())},
                           {"service", service},
                           {"call", call},
                           {"args", std::move(args)}};
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::string path = FilePath();
    std::lock_guard lock(g_mutex);
    g_recent.push_back(std::move(line));
    if (g_recent.size() > kRecentLimit) {
        g_recent.pop_front();
    }
    if (path.empty()) {
        return;
    }
    if (!PrivateFile::Append(path, text)) {
        Debug::LogWarning("ServiceLog: cannot append to " + path);
    }
}

std::vector<nlohmann::json> ServiceLog::Recent() {
    std::lock_guard lock(g_mutex);
    return {g_recent.begin(), g_recent.end()};
}

void ServiceLog::ClearRecent() {
    std::lock_guard lock(g_mutex);
    g_recent.clear();
}

}  // namespace Platform
