// Bytes of key material or of a secret plaintext, wiped from memory when they go, so that a secret does not
// linger in freed heap. Move-only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Platform::Crypto {

class SecretBytes {
  public:
    SecretBytes() = default;
    explicit SecretBytes(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    ~SecretBytes() { Wipe(); }
    SecretBytes(SecretBytes&& other) noexcept : bytes_(std::move(other.bytes_)) { other.bytes_.clear(); }
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;

    std::span<const uint8_t> View() const { return bytes_; }
    size_t Size() const { return bytes_.size(); }

    // Overwrites the bytes with zeros in a way the compiler may not drop, then empties the buffer.
    void Wipe() noexcept;

  private:
    std::vector<uint8_t> bytes_;
};

}  // namespace Platform::Crypto
