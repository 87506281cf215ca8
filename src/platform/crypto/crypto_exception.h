// The failure of a cryptographic operation (a key that does not parse, a ciphertext that does not decrypt,
// bad padding). Its message names what failed and never carries key material.
#pragma once

#include <string_view>

#include "base/exceptions.h"

namespace Platform::Crypto {

class CryptoException : public System::Exception {
  public:
    using System::Exception::Exception;
    const char* TypeName() const noexcept override {
        return "System.Security.Cryptography.CryptographicException";
    }

    // `what` followed by the reasons OpenSSL queued on this thread; the queue is emptied so that a later
    // failure does not report stale reasons.
    static CryptoException FromOpenSsl(std::string_view what);
};

}  // namespace Platform::Crypto
