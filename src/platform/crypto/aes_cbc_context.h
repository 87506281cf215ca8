// AES-CBC with PKCS#7 padding keyed once for many messages: the key schedule is made once, and every
// message starts the chaining afresh from the same IV, exactly as AesCbc does. It works in the caller's
// memory, from one buffer into another or in place, so a message costs the cipher and no copy or
// allocation.
//
// One thread at a time: the object keeps its OpenSSL contexts from one message to the next. The key is
// held only inside those contexts, which OpenSSL wipes when they are freed.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "platform/crypto/openssl_handles.h"

namespace Platform::Crypto {

class AesCbcContext {
  public:
    static constexpr size_t BLOCK_SIZE = 16;

    // Throws CryptoException unless the key has 16, 24 or 32 bytes and the IV 16.
    AesCbcContext(std::span<const uint8_t> key, std::span<const uint8_t> iv);
    AesCbcContext(AesCbcContext&&) noexcept = default;
    AesCbcContext& operator=(AesCbcContext&&) noexcept = default;

    // Encrypts `plaintext` into `out`, which must have room for the ciphertext (AesCbc::CiphertextSize)
    // and either not overlap `plaintext` or start where it starts. Returns the ciphertext's length.
    // Throws CryptoException.
    size_t Encrypt(std::span<const uint8_t> plaintext, std::span<uint8_t> out);
    // Decrypts `ciphertext` into `out`, which must be as long at least and either not overlap it or start
    // where it starts; returns the plaintext's length (the bytes after it are left unspecified). Throws
    // CryptoException when the length is not a positive multiple of 16 or the padding is bad.
    size_t Decrypt(std::span<const uint8_t> ciphertext, std::span<uint8_t> out);
    // The same in place: the first `plaintextBytes` bytes of `buffer`, and the whole of `buffer`.
    size_t EncryptInPlace(std::span<uint8_t> buffer, size_t plaintextBytes) {
        return Encrypt(buffer.first(std::min(plaintextBytes, buffer.size())), buffer);
    }
    size_t DecryptInPlace(std::span<uint8_t> buffer) { return Decrypt(buffer, buffer); }

  private:
    EvpCipherCtxPtr _encrypt;
    EvpCipherCtxPtr _decrypt;
    std::array<uint8_t, BLOCK_SIZE> _iv{};
};

}  // namespace Platform::Crypto
