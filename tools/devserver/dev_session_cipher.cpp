/*
 * Encrypts and decrypts whole messages, one per call, through OpenSSL's EVP interface. Create
 * picks the AES variant by the key length and allocates one context, and Encrypt, Decrypt and
 * BadPaddingBlock all go through Run, which initialises that context anew each time. No chaining
 * state passes between messages, but calls must not overlap, since they share the context.
 */
#include "dev_session_cipher.h"

#include <stdexcept>

namespace DevServer {

std::optional<DevSessionCipher> DevSessionCipher::Create(std::string_view keyText, std::string_view iv) {
    const EVP_CIPHER* cipher = nullptr;
    switch (keyText.size()) {
        case 16:
            cipher = EVP_aes_128_cbc();
            break;
        case 24:
            cipher = EVP_aes_192_cbc();
            break;
        case 32:
            cipher = EVP_aes_256_cbc();
            break;
        default:
            return std::nullopt;
    }
    if (iv.size() != 16) {
        return std::nullopt;
    }
    DevSessionCipher result;
    result._cipher = cipher;
    result._key.assign(keyText.begin(), keyText.end());
    result._iv.assign(iv.begin(), iv.end());
    result._context.reset(EVP_CIPHER_CTX_new());
    if (!result._context) {
        // Unusable lengths are an ordinary empty result, while a failed allocation throws.
        throw std::runtime_error("EVP_CIPHER_CTX_new");
    }
    return result;
}

std::optional<std::vector<uint8_t>> DevSessionCipher::Run(bool encrypt, bool padding,
                                                          std::span<const uint8_t> input) {
    EVP_CIPHER_CTX* context = _context.get();
    if (EVP_CipherInit_ex(context, _cipher, nullptr, _key.data(), _iv.data(), encrypt ? 1 : 0) != 1) {
        return std::nullopt;
    }
    EVP_CIPHER_CTX_set_padding(context, padding ? 1 : 0);
    // Padding adds 1 to 16 bytes: 5 bytes encrypt to 16, and 16 bytes to 32. The vector is cut to
    // the real size at the end.
    std::vector<uint8_t> out(input.size() + 16);
    int written = 0;
    if (EVP_CipherUpdate(context, out.data(), &written, input.data(), static_cast<int>(input.size())) != 1) {
        return std::nullopt;
    }
    int last = 0;
    // When decrypting with padding on, this is the step that checks it, so wrong padding ends here
    // with nothing.
    if (EVP_CipherFinal_ex(context, out.data() + written, &last) != 1) {
        return std::nullopt;
    }
    out.resize(static_cast<size_t>(written + last));
    return out;
}

std::vector<uint8_t> DevSessionCipher::Encrypt(std::span<const uint8_t> plaintext) {
    std::optional<std::vector<uint8_t>> out = Run(true, true, plaintext);
    if (!out) {
        throw std::runtime_error("AES encrypt failed");
    }
    return std::move(*out);
}

std::optional<std::vector<uint8_t>> DevSessionCipher::Decrypt(std::span<const uint8_t> ciphertext) {
    // Padded ciphertext is at least one whole block, even for an empty message.
    if (ciphertext.empty() || ciphertext.size() % 16 != 0) {
        return std::nullopt;
    }
    return Run(false, true, ciphertext);
}

std::vector<uint8_t> DevSessionCipher::BadPaddingBlock() {
    std::vector<uint8_t> block(16, 0x41);
    block[15] = 0;
    std::optional<std::vector<uint8_t>> out = Run(true, false, block);
    if (!out) {
        throw std::runtime_error("AES encrypt failed");
    }
    return std::move(*out);
}

}  // namespace DevServer
