#include "platform/sdk/native_share.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/device/deploy_settings.h"
#include "platform/engine/application.h"
#include "platform/engine/debug.h"
#include "platform/sdk/sdk_worker.h"
#include "platform/sdk/service_log.h"

namespace Platform {
namespace {

constexpr const char* kService = "ShareSheet";

SdkWorker& Worker() {
    static SdkWorker worker(kService);
    return worker;
}

ShareResultCode ConfiguredResult() {
    const std::string name = DeploySettings::GetOr("share_result", "Shared");
    if (name == "NotShared") {
        return ShareResultCode::NotShared;
    }
    if (name == "Unknown") {
        return ShareResultCode::Unknown;
    }
    return ShareResultCode::Shared;
}

// Where a shared picture would be handed to the other app; empty when it cannot be kept.
std::string KeepFile(const std::vector<uint8_t>& bytes) {
    static std::atomic<int> counter{0};
    const std::string& data = Application::PersistentDataPath();
    if (data.empty()) {
        return {};
    }
    const std::filesystem::path dir = std::filesystem::path(data) / "shared";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path path = dir / ("share_" + std::to_string(++counter) + ".jpg");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        Debug::LogWarning("ShareSheet: cannot keep the shared picture at " + path.string());
        return {};
    }
    return path.string();
}

}  // namespace

NativeShare& NativeShare::AddText(std::string text) {
    texts_.push_back(std::move(text));
    return *this;
}

NativeShare& NativeShare::AddUrl(std::string url) {
    urls_.push_back(std::move(url));
    return *this;
}

NativeShare& NativeShare::AddFile(std::vector<uint8_t> bytes, std::string fileName, std::string mime) {
    files_.push_back(File{std::move(bytes), std::move(fileName), std::move(mime)});
    return *this;
}

NativeShare& NativeShare::SetCallback(Completion callback) {
    callback_ = std::move(callback);
    return *this;
}

void NativeShare::Show() {
    nlohmann::json files = nlohmann::json::array();
    for (const File& file : files_) {
        files.push_back({{"name", file.fileName},
                         {"mime", file.mime},
                         {"bytes", file.bytes.size()},
                         {"kept", KeepFile(file.bytes)}});
    }
    ServiceLog::Write(kService, "show", {{"texts", texts_}, {"urls", urls_}, {"files", files}});
    Worker().Post([callback = std::move(callback_)] {
        const ShareResultCode result = ConfiguredResult();
        const std::string error = DeploySettings::GetOr("share_error", "");
        ServiceLog::Write(kService, "closed", {{"result", static_cast<int>(result)}, {"error", error}});
        if (callback) {
            callback(result, error);
        }
    });
}

void NativeShare::WaitForWork() {
    Worker().Drain();
}

}  // namespace Platform
