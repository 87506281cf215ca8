/*
 * Overwrites secret bytes before their buffer is emptied or replaced.
 */
#include "platform/crypto/secret_bytes.h"

#include <openssl/crypto.h>

namespace Platform::Crypto {

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
        // The old secret is wiped first, because the move may free its buffer unwiped.
        Wipe();
        bytes_ = std::move(other.bytes_);
        other.bytes_.clear();
    }
    return *this;
}

void SecretBytes::Wipe() noexcept {
    if (!bytes_.empty()) {
        OPENSSL_cleanse(bytes_.data(), bytes_.size());
    }
    bytes_.clear();
}

}  // namespace Platform::Crypto
