#include "services/login_result.h"

#include "platform/engine/type_builder.h"

namespace Framework {

const Platform::TypeInfo& AppleIdCredential::StaticType() {
    using C = AppleIdCredential;
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<C>("Framework.AppleIdCredential")
            .Property("User", [](const C& c) { return c.Value().user; })
            .Property("State", [](const C& c) { return c.Value().state; })
            .Property("IdentityToken", [](const C& c) { return c.Value().identityToken; })
            .Property("AuthorizationCode", [](const C& c) { return c.Value().authorizationCode; })
            .Property("AuthorizedScopes", [](const C& c) { return c.Value().authorizedScopes; })
            .Property("Email", [](const C& c) { return c.Value().email; })
            .Property("GivenName", [](const C& c) { return c.Value().givenName; })
            .Property("FamilyName", [](const C& c) { return c.Value().familyName; })
            .Property("RealUserStatus", [](const C& c) { return c.Value().realUserStatus; })
            .Build();
    return type;
}

std::shared_ptr<LoginResult> LoginResult::Failure(int code) {
    auto result = std::make_shared<LoginResult>();
    result->ErrCode = code;
    return result;
}

std::shared_ptr<LoginResult> LoginResult::Success() {
    return std::make_shared<LoginResult>();
}

const Platform::TypeInfo& LoginResult::StaticType() {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<LoginResult>("LoginResult")
            .Constructor([] { return std::make_shared<LoginResult>(); })
            .ScriptField("ErrCode", &LoginResult::ErrCode)
            .Property(
                "UserId",
                [](const LoginResult& r) {
                    return r.UserId ? Platform::Value(*r.UserId) : Platform::Value(std::monostate{});
                },
                [](LoginResult& r, const Platform::Value& v) {
                    const auto* text = std::get_if<std::string>(&v);
                    r.UserId = text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
                })
            .ScriptField("Credential", &LoginResult::Credential)
            .Build();
    return type;
}

}  // namespace Framework
