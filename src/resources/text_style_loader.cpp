#include "resources/text_style_loader.h"

#include <nlohmann/json.hpp>

#include "platform/engine/debug.h"
#include "platform/json/json_reader.h"
#include "resources/res_manager.h"

namespace Framework {

Platform::Routine TextStyleLoader::Initialize() {
    if (isInitialized) {
        co_return;
    }
    isInitialized = true;
    request_ = ResManager::LoadAssetAsync(TextStyleFile, Platform::Bundles::AssetKind::Text);
    if (!request_) {
        Platform::Debug::LogWarning("[TextStyleLoader] 找不到资产 TextStyleConfig");
        co_return;
    }
    // Resident from the start: the resource manager's sweep of unused requests must never take it.
    request_->SetResident(true);
    const std::shared_ptr<Platform::Bundles::AssetRequest> request = request_;
    co_await request;
    const std::shared_ptr<Platform::Bundles::Asset> asset = request->GetAsset();
    if (std::string reason = CheckConfig(asset); !reason.empty()) {
        Platform::Debug::LogWarning("[TextStyleLoader] TextStyleConfig 加载失败: " + reason);
        request->SetResident(false);
        request->Release();
        request_.reset();
        co_return;
    }
    config_ = asset;
    HandOver();
}

std::string TextStyleLoader::CheckConfig(const std::shared_ptr<Platform::Bundles::Asset>& asset) {
    if (!request_->Succeeded() || !asset) {
        return request_->Error().empty() ? std::string("no asset was loaded") : request_->Error();
    }
    // A load that succeeded has no error text of its own, so a wrong content gets a reason here.
    const std::optional<nlohmann::json> document = Platform::Json::Parse(asset->Text(), asset->Path());
    if (!document) {
        return asset->Path() + " is not JSON";
    }
    const nlohmann::json& parsed = *document;
    if (!parsed.is_object() || !parsed.contains("styles") || !parsed["styles"].is_array()) {
        return asset->Path() + " is not a text-style configuration (no \"styles\" list)";
    }
    return {};
}

void TextStyleLoader::SetConfigHandler(ConfigHandler handler) {
    handler_ = std::move(handler);
    HandOver();
}

void TextStyleLoader::HandOver() {
    if (!handler_ || !config_) {
        return;
    }
    // Styles that fail to apply must not stop the game start that loads them.
    try {
        handler_(config_);
    } catch (const std::exception& e) {
        Platform::Debug::LogException(e);
    }
}

void TextStyleLoader::ResetForTests() {
    isInitialized = false;
    if (request_) {
        request_->SetResident(false);
        request_->Release();
    }
    request_.reset();
    config_.reset();
    handler_ = nullptr;
}

}  // namespace Framework
