// AES-GCM encryption with a 96-bit IV and a 128-bit tag, built here on the platform's raw AES block cipher
// alone: counter mode and GHASH are this class's own, so the token format does not depend on a library's
// AEAD interface. Stateless; safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Framework {

class AesGcmPure {
  public:
    AesGcmPure() = delete;

    static constexpr size_t IV_SIZE = 12;
    static constexpr size_t TAG_SIZE = 16;
    // The most plaintext one IV may cover: the 32-bit block counter must never wrap onto the tag's block.
    static constexpr uint64_t MAX_PLAINTEXT_BYTES = (uint64_t{1} << 36) - 32;

    // The ciphertext (as long as the plaintext) followed by the tag. Throws System::ArgumentException with
    // "key must be 16/24/32 bytes", "iv must be 12 bytes" or, past MAX_PLAINTEXT_BYTES, "plaintext is too
    // long for one IV".
    static std::vector<uint8_t> Encrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                        std::span<const uint8_t> plaintext,
                                        std::span<const uint8_t> aad = {});
    // No plaintext at all, as distinct from an empty one: always the argument error "plaintext is null".
    static std::vector<uint8_t> Encrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                        std::nullptr_t plaintext, std::span<const uint8_t> aad = {});
};

}  // namespace Framework
