// AES (128, 192 or 256 by key length) in CBC mode with PKCS#7 padding, one message at a time: every call
// starts the chaining afresh from the same IV.
//
// Immutable once made: Encrypt and Decrypt each use their own OpenSSL context, so any number of threads
// may call them at once. The key is wiped when the object goes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Platform::Crypto {

class AesCbc {
  public:
    static constexpr size_t BLOCK_SIZE = 16;

    // Throws CryptoException unless the key has 16, 24 or 32 bytes and the IV 16.
    AesCbc(std::span<const uint8_t> key, std::span<const uint8_t> iv);
    ~AesCbc();
    AesCbc(const AesCbc&) = delete;
    AesCbc& operator=(const AesCbc&) = delete;

    static bool IsValidKeySize(size_t bytes) { return bytes == 16 || bytes == 24 || bytes == 32; }
    // The ciphertext length of `plaintextBytes`: always at least one byte of padding.
    static size_t CiphertextSize(size_t plaintextBytes) {
        return (plaintextBytes / BLOCK_SIZE + 1) * BLOCK_SIZE;
    }

    std::vector<uint8_t> Encrypt(std::span<const uint8_t> plaintext) const;
    // Throws CryptoException when the length is not a positive multiple of 16 or the padding is bad.
    std::vector<uint8_t> Decrypt(std::span<const uint8_t> ciphertext) const;

  private:
    std::array<uint8_t, 32> _key{};
    size_t _keySize = 0;
    std::array<uint8_t, BLOCK_SIZE> _iv{};
};

}  // namespace Platform::Crypto
