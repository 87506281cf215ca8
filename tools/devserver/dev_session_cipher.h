// AES-CBC with PKCS#7 padding under one connection's session key and the shared IV, each message on its
// own (the chaining starts afresh every time), as the client expects. One per connection, one thread.
#pragma once

#include <openssl/evp.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace DevServer {

class DevSessionCipher {
  public:
    // Nothing when the key is not 16, 24 or 32 bytes or the IV not 16.
    static std::optional<DevSessionCipher> Create(std::string_view keyText, std::string_view iv);

    std::vector<uint8_t> Encrypt(std::span<const uint8_t> plaintext);
    // Nothing when the length or the padding is wrong.
    std::optional<std::vector<uint8_t>> Decrypt(std::span<const uint8_t> ciphertext);
    // One block encrypted without padding whose plaintext ends in 0: no valid PKCS#7 padding.
    std::vector<uint8_t> BadPaddingBlock();

  private:
    struct ContextDeleter {
        void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
    };
    DevSessionCipher() = default;
    std::optional<std::vector<uint8_t>> Run(bool encrypt, bool padding, std::span<const uint8_t> input);

    const EVP_CIPHER* _cipher = nullptr;
    std::vector<uint8_t> _key;
    std::vector<uint8_t> _iv;
    std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> _context;
};

}  // namespace DevServer
