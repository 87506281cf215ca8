// AES as a raw block cipher (no mode, no padding): the building block for modes the shell composes
// itself, one 16-byte block or a run of whole blocks at a time.
//
// Keeps its two OpenSSL contexts for speed, so one object serves one thread at a time.
#pragma once

#include <cstdint>
#include <span>

#include "platform/crypto/openssl_handles.h"

namespace Platform::Crypto {

class AesBlock {
  public:
    static constexpr size_t BLOCK_SIZE = 16;

    // Counter modes only ever encrypt: they need no decryption context.
    enum class Use { EncryptAndDecrypt, EncryptOnly };

    // Throws CryptoException unless the key has 16, 24 or 32 bytes.
    explicit AesBlock(std::span<const uint8_t> key, Use use = Use::EncryptAndDecrypt);
    AesBlock(AesBlock&&) noexcept = default;
    AesBlock& operator=(AesBlock&&) noexcept = default;

    // `input` and `output` have the same length, a multiple of 16 (they may be the same memory); throws
    // CryptoException otherwise, and for Decrypt on an object made for encryption only.
    void Encrypt(std::span<const uint8_t> input, std::span<uint8_t> output);
    void Decrypt(std::span<const uint8_t> input, std::span<uint8_t> output);

  private:
    static void Transform(EVP_CIPHER_CTX* context, std::span<const uint8_t> input, std::span<uint8_t> output);

    EvpCipherCtxPtr _encrypt;
    EvpCipherCtxPtr _decrypt;
};

}  // namespace Platform::Crypto
