/*
 * Turns the errors OpenSSL queued into the message of one exception, oldest first.
 */
#include "platform/crypto/crypto_exception.h"

#include <openssl/err.h>

#include <array>
#include <string>

namespace Platform::Crypto {

CryptoException CryptoException::FromOpenSsl(std::string_view what) {
    std::string message(what);
    bool first = true;
    // ERR_get_error removes the entry it returns and yields 0 once the queue is empty.
    while (unsigned long code = ERR_get_error()) {
        std::array<char, 256> text{};
        ERR_error_string_n(code, text.data(), text.size());
        message += first ? ": " : "; ";
        message += text.data();
        first = false;
    }
    return CryptoException(message);
}

}  // namespace Platform::Crypto
