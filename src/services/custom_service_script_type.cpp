/*
 * Publishes CustomService to scripts through one description table, whose lambdas forward to the
 * static method of the same name. UnreadCount has no entry, so a script learns the count through
 * the callback it passes to Login.
 */
#include "services/custom_service_script_type.h"

#include "platform/engine/type_builder.h"
#include "util/string_map_script_type.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<CustomService>) {
    using C = CustomService;
    // Built on the first call and kept for the run, so the returned reference stays valid.
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<C>("CustomService")
            .StaticClass()
            .StaticProperty("Inited", [] { return C::Inited(); })
            .StaticMethod("Initialize", [] { C::Initialize(); })
            .StaticMethod("Login",
                          [](const std::string& identifier, const std::string& name, const std::string& email,
                             const C::UnreadCallback& unreadCallback) {
                              // Login takes the callback by value, so it receives its own copy
                              // here.
                              C::Login(identifier, name, email, unreadCallback);
                          })
            .StaticMethod("ShowConversation",
                          [](const std::map<std::string, std::string>& customConfig) {
                              C::ShowConversation(customConfig);
                          })
            .StaticMethod(
                "ShowFAQs",
                [](const std::map<std::string, std::string>& customConfig) { C::ShowFAQs(customConfig); })
            .StaticMethod("RefreshUnreadCount", [] { C::RefreshUnreadCount(); })
            .Build();
    return type;
}

}  // namespace Framework
