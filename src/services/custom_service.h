// In-game customer support for the scripts: the support library started at boot with the deployment's
// app key ("aihelp_app_key", a secret), domain ("aihelp_domain") and app id ("aihelp_app_id"), the
// player's identity for the agents, the FAQ ("E001") and conversation ("E002") screens, and the count of
// unread support messages, which arrives from the library's thread and is moved to the main thread before
// it changes anything. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "services/service_callback.h"

namespace Framework {

class CustomService {
  public:
    static constexpr const char* FaqEntrance = "E001";
    static constexpr const char* ConversationEntrance = "E002";
    static constexpr const char* WelcomeMessage = "How can we help you?";
    using UnreadCallback = std::function<void(const std::string&)>;

    static bool Inited() { return _inited; }
    static bool IsInitialized() { return _inited; }
    static const std::string& UnreadCount() { return _unreadCount; }

    static void Initialize();
    // The e-mail is accepted and not used. A null callback stops the forwarding of counts.
    static void Login(const std::string& identifier, const std::string& name, const std::string& email,
                      UnreadCallback unreadCallback);
    static void ShowConversation(const std::map<std::string, std::string>& customConfig);
    static void ShowFAQs(const std::map<std::string, std::string>& customConfig);
    // Counts arrive by polling; nothing to do.
    static void RefreshUnreadCount() {}

    static void ResetForTests();

  private:
    static void OnStarted(bool ok);
    static void OnUnreadCount(int count);
    static void Show(const char* entrance, const std::map<std::string, std::string>& customConfig);

    static inline bool _inited = false;
    static inline std::string _unreadCount = "0";
    static inline ServiceCallback<const std::string&> _unreadCallback;
};

}  // namespace Framework
