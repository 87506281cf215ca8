/*
 * Shows the store-update dialog with localized texts and opens the app's store page when its
 * button is pressed.
 */
#include "update/app_update.h"

#include "boot/app_info.h"
#include "platform/engine/debug.h"
#include "services/cross_platform.h"
#include "update/ui_update_tips.h"
#include "update/update_language.h"

namespace Framework {

// The routine ends once the dialog is requested. The button's callback captures nothing, so it
// does not depend on this state object.
Platform::Routine AppUpdate::Run() {
    UIUpdateTips::Show(UpdateLanguage::Get("update_app_title"), UpdateLanguage::Get("update_app_desc"),
                       UpdateLanguage::Get("update_app_btn"), [] { OpenStore(); });
    co_return;
}

void AppUpdate::OpenStore() {
    const std::string& link = AppInfo::MarketLink();
    if (link.empty()) {
        Platform::Debug::LogError("AppUpdate: AppInfo.MarketLink 为空，无法跳市场");
        return;
    }
    CrossPlatform::OpenMarket(link);
}

}  // namespace Framework
