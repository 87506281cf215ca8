/*
 * Takes a compact JWE token apart and decrypts it with OpenSSL, so that the tests can judge tokens
 * without the code that made them. Open splits the token with Parts, decodes the IV, ciphertext
 * and tag with DecodeUrl, and returns the plaintext once the tag has verified. Malformed input
 * gives an empty optional rather than an exception or a test failure.
 */
#include "compliance/kyc_test_support.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <sstream>

#include "platform/crypto/base64.h"

namespace KycTest {

std::vector<std::string> Parts(const std::string& token) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(token);
    while (std::getline(in, part, '.')) {
        parts.push_back(part);
    }
    // getline reports no empty part after a final dot: "a.b." yields "a" and "b", and this adds
    // the third. Empty parts in the middle come out of the loop by themselves.
    if (!token.empty() && token.back() == '.') {
        parts.emplace_back();
    }
    return parts;
}

std::optional<std::vector<uint8_t>> DecodeUrl(const std::string& text) {
    std::string standard = text;
    for (char& c : standard) {
        // Refused before the mapping below, which would otherwise let the standard alphabet pass
        // as the URL one.
        if (c == '+' || c == '/' || c == '=') {
            return std::nullopt;
        }
        c = c == '-' ? '+' : c == '_' ? '/' : c;
    }
    // A 16-byte tag has 22 characters, so it gets two '=' here.
    while (standard.size() % 4 != 0) {
        standard += '=';
    }
    return Platform::Crypto::Base64::Decode(standard);
}

std::optional<std::string> Open(const std::string& token, const std::vector<uint8_t>& key) {
    const std::vector<std::string> parts = Parts(token);
    if (parts.size() != 5 || key.size() != 16) {
        return std::nullopt;
    }
    const auto iv = DecodeUrl(parts[2]);
    const auto ciphertext = DecodeUrl(parts[3]);
    auto tag = DecodeUrl(parts[4]);
    if (!iv || iv->size() != 12 || !ciphertext || !tag || tag->size() != 16) {
        return std::nullopt;
    }
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            &EVP_CIPHER_CTX_free);
    std::string plaintext(ciphertext->size(), '\0');
    int written = 0;
    const std::string& aad = parts[0];
    // The additional data must go in before any ciphertext, with a null output. It is the encoded
    // header text as sent, not the decoded JSON.
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_128_gcm(), nullptr, key.data(), iv->data()) != 1 ||
        EVP_DecryptUpdate(context.get(), nullptr, &written, reinterpret_cast<const uint8_t*>(aad.data()),
                          static_cast<int>(aad.size())) != 1) {
        return std::nullopt;
    }
    if (!ciphertext->empty() &&
        EVP_DecryptUpdate(context.get(), reinterpret_cast<uint8_t*>(plaintext.data()), &written,
                          ciphertext->data(), static_cast<int>(ciphertext->size())) != 1) {
        return std::nullopt;
    }
    // The expected tag must be set before the final call, whose result says whether it matched.
    // Until then the plaintext is unverified and must not be returned.
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, 16, tag->data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), nullptr, &written) != 1) {
        return std::nullopt;
    }
    return plaintext;
}

std::vector<uint8_t> RandomKey() {
    std::vector<uint8_t> key(16);
    RAND_bytes(key.data(), static_cast<int>(key.size()));
    return key;
}

std::string Base64Of(const std::vector<uint8_t>& bytes) {
    return Platform::Crypto::Base64::Encode(bytes);
}

}  // namespace KycTest
