// Cryptographically secure random bytes from the operating system's generator (through OpenSSL), for
// nonces, identifiers and keys.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Platform::Crypto {

class SecureRandom {
  public:
    SecureRandom() = delete;

    // Throws CryptoException when the generator cannot deliver: never falls back to weak randomness.
    static void Fill(std::span<uint8_t> bytes);
    static std::vector<uint8_t> Bytes(size_t count);
};

}  // namespace Platform::Crypto
