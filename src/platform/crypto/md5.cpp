/*
 * Computes MD5 through OpenSSL's EVP interface, with one digest context that serves several
 * messages in turn. The constructor and Final both leave the context started, so Update may follow
 * either at once. The static Hash forms run the same steps on a temporary object.
 */
#include "platform/crypto/md5.h"

#include "platform/crypto/crypto_exception.h"

namespace Platform::Crypto {

Md5::Md5() : _md(EVP_MD_fetch(nullptr, "MD5", nullptr)), _context(EVP_MD_CTX_new()) {
    if (!_md || !_context) {
        throw CryptoException::FromOpenSsl("MD5 is not available");
    }
    Restart();
}

void Md5::Restart() {
    if (EVP_DigestInit_ex(_context.get(), _md.get(), nullptr) != 1) {
        throw CryptoException::FromOpenSsl("MD5 could not start");
    }
}

void Md5::Update(std::span<const uint8_t> bytes) {
    // Nothing to add, and an empty span may carry a null pointer.
    if (bytes.empty()) {
        return;
    }
    if (EVP_DigestUpdate(_context.get(), bytes.data(), bytes.size()) != 1) {
        throw CryptoException::FromOpenSsl("MD5 update failed");
    }
}

void Md5::Update(std::string_view text) {
    Update(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Md5::Digest Md5::Final() {
    Digest digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(_context.get(), digest.data(), &length) != 1 || length != DIGEST_SIZE) {
        throw CryptoException::FromOpenSsl("MD5 could not finish");
    }
    // A finished EVP context takes no more data until it is initialised again.
    Restart();
    return digest;
}

Md5::Digest Md5::Hash(std::span<const uint8_t> bytes) {
    Md5 md5;
    md5.Update(bytes);
    return md5.Final();
}

Md5::Digest Md5::Hash(std::string_view text) {
    Md5 md5;
    md5.Update(text);
    return md5.Final();
}

std::string Md5::ToHex(std::span<const uint8_t> bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (uint8_t byte : bytes) {
        // High half first: 175 splits into 10 and 15, which gives "af".
        hex += DIGITS[byte >> 4];
        hex += DIGITS[byte & 15];
    }
    return hex;
}

}  // namespace Platform::Crypto
