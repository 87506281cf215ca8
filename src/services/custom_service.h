// Customer service (the in-app support conversation). The boot initialises it and the update screen opens
// a conversation from it; the rest of the service follows with the customer-service facade.
#pragma once

#include <map>
#include <string>

namespace Framework {

class CustomService {
  public:
    static void Initialize();
    static bool IsInitialized();
    // Opens the support conversation with the given custom data.
    static void ShowConversation(const std::map<std::string, std::string>& customData);
    static void ResetForTests();
};

}  // namespace Framework
