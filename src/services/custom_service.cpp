#include "services/custom_service.h"

#include <utility>

#include "boot/my_game_manager.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/time.h"
#include "platform/sdk/support_client.h"

namespace Framework {
namespace {

constexpr const char* kLanguage = "en";
Platform::EventHandle g_poll = 0;

std::string Setting(const char* name) {
    return Platform::DeploySettings::GetOr(name, "");
}

}  // namespace

void CustomService::Initialize() {
    Platform::SupportClient::SetOnInitializedCallback(
        [](bool ok, const std::string&) { OnMainThread([ok] { OnStarted(ok); }); });
    Platform::SupportClient::Initialize(Setting("aihelp_app_key"), Setting("aihelp_domain"),
                                        Setting("aihelp_app_id"), kLanguage);
}

void CustomService::OnStarted(bool ok) {
    if (!ok) {
        return;
    }
    _inited = true;
    Platform::SupportClient::StartUnreadMessageCountPolling(
        [](int count) { OnMainThread([count] { OnUnreadCount(count); }); });
    if (g_poll == 0) {
        g_poll = Core::MyGameManager::OnUpdate().Add(
            [] { Platform::SupportClient::PollIfDue(Platform::Time::RealtimeSinceStartup()); });
    }
}

void CustomService::OnUnreadCount(int count) {
    _unreadCount = std::to_string(count);
    _unreadCallback(_unreadCount);
}

void CustomService::Login(const std::string& identifier, const std::string& name,
                          const std::string& /*email*/, UnreadCallback unreadCallback) {
    Platform::SupportUserConfig user;
    user.userId = identifier;
    user.userName = name;
    Platform::SupportClient::UpdateUserInfo(user);
    _unreadCallback =
        ServiceCallback<const std::string&>(std::move(unreadCallback), "CustomService unread callback");
}

void CustomService::Show(const char* entrance, const std::map<std::string, std::string>& customConfig) {
    Platform::SupportUserConfig user;
    const auto take = [&customConfig](const char* key, std::string& out) {
        if (const auto found = customConfig.find(key); found != customConfig.end()) {
            out = found->second;
        }
    };
    take("userId", user.userId);
    take("userName", user.userName);
    take("customData", user.customData);
    take("userTags", user.userTags);
    Platform::SupportClient::UpdateUserInfo(user);
    Platform::SupportClient::Show(entrance, WelcomeMessage);
}

void CustomService::ShowConversation(const std::map<std::string, std::string>& customConfig) {
    Show(ConversationEntrance, customConfig);
}

void CustomService::ShowFAQs(const std::map<std::string, std::string>& customConfig) {
    Show(FaqEntrance, customConfig);
}

void CustomService::ResetForTests() {
    Platform::SupportClient::ResetForTests();
    _inited = false;
    _unreadCount = "0";
    _unreadCallback = {};
    Core::MyGameManager::OnUpdate().Remove(g_poll);
    g_poll = 0;
}

}  // namespace Framework
