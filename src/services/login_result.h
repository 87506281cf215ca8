// The outcome of one sign-in, made fresh for each: the code (0 success, otherwise the provider's failure
// code), the Google account's user id on a Google success, the Apple credential on an Apple success.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/type_info.h"
#include "platform/sdk/apple_auth_manager.h"

namespace Framework {

// The Apple ID credential as scripts read it (user identifier, tokens as byte strings, name and e-mail
// where granted).
class AppleIdCredential {
  public:
    static const Platform::TypeInfo& StaticType();
    explicit AppleIdCredential(Platform::AppleIdCredential credential) : credential_(std::move(credential)) {}
    const Platform::AppleIdCredential& Value() const { return credential_; }

  private:
    Platform::AppleIdCredential credential_;
};

class LoginResult {
  public:
    static const Platform::TypeInfo& StaticType();

    static std::shared_ptr<LoginResult> Failure(int code);
    static std::shared_ptr<LoginResult> Success();

    int ErrCode = 0;
    std::optional<std::string> UserId;
    std::shared_ptr<AppleIdCredential> Credential;
};

}  // namespace Framework
