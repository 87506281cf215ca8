/*
 * Loads one text asset, parses it and passes the result to a handler. Initialize stores the
 * configuration, SetConfigHandler stores the handler, and both then call HandOver, so the later of
 * the two triggers the delivery and their order does not matter.
 */
#include "resources/text_style_loader.h"

#include <optional>
#include <vector>

#include "platform/engine/debug.h"
#include "resources/res_manager.h"

namespace Framework {

Platform::Routine TextStyleLoader::Initialize() {
    if (isInitialized) {
        co_return;
    }
    // Set before the first suspension, so a second call made during the load returns without
    // starting another.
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
    std::string reason;
    std::shared_ptr<const Platform::UI::TextStyleConfig> config = ReadConfig(asset, reason);
    if (!config) {
        Platform::Debug::LogWarning("[TextStyleLoader] TextStyleConfig 加载失败: " + reason);
        // A failed load gives up both holds, residency and reference; after a success they stay.
        request->SetResident(false);
        request->Release();
        request_.reset();
        co_return;
    }
    config_ = std::move(config);
    HandOver();
}

// Reads the outcome from request_, so that must still be set when this is called.
std::shared_ptr<const Platform::UI::TextStyleConfig> TextStyleLoader::ReadConfig(
    const std::shared_ptr<Platform::Bundles::Asset>& asset, std::string& reason) {
    if (!request_->Succeeded() || !asset) {
        reason = request_->Error().empty() ? std::string("no asset was loaded") : request_->Error();
        return nullptr;
    }
    // A load that succeeded has no error text of its own, so a wrong content gets a reason here.
    std::vector<std::string> problems;
    // Unusable styles land in problems and leave the rest usable; content that is no configuration
    // gives nothing, with the cause in reason.
    std::optional<Platform::UI::TextStyleConfig> config =
        Platform::UI::TextStyleConfig::Parse(asset->Text(), asset->Path(), &reason, &problems);
    for (const std::string& problem : problems) {
        Platform::Debug::LogWarning("[TextStyleLoader] " + asset->Path() + ": " + problem +
                                    " (style skipped)");
    }
    if (!config) {
        return nullptr;
    }
    return std::make_shared<const Platform::UI::TextStyleConfig>(std::move(*config));
}

// Replaces the earlier handler; one set after the load gets the configuration within this call.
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
        handler_(*config_);
    } catch (const std::exception& e) {
        Platform::Debug::LogException(e);
    }
}

// Clears the flag too, so the next Initialize loads afresh.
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
