/*
 * Makes, reads, writes and uses Ed25519 private keys through OpenSSL. Generate and FromPem both
 * end in FromKey, which derives the public half from the private key, so an object holds a
 * matching pair from the start. Sign and ToPem then work on that stored key without changing it. A
 * failing OpenSSL call throws CryptoException, while text that holds no usable key is reported by
 * FromPem through its error string.
 */
#include "platform/crypto/ed25519_private_key.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include "platform/crypto/crypto_exception.h"

namespace Platform::Crypto {

// The key moves from the unique handle to a shared_ptr with the same free function, so copies of
// this object share one OpenSSL key and the last one frees it.
Ed25519PrivateKey::Ed25519PrivateKey(EvpPkeyPtr key, Ed25519PublicKey publicKey)
    : key_(key.release(), EVP_PKEY_free), publicKey_(std::move(publicKey)) {}

Ed25519PrivateKey Ed25519PrivateKey::FromKey(EvpPkeyPtr key) {
    std::array<uint8_t, Ed25519PublicKey::KEY_BYTES> raw{};
    size_t length = raw.size();
    // The length goes in as the buffer's capacity and comes back as the number of bytes written,
    // so both the call and the count of 32 are checked.
    if (EVP_PKEY_get_raw_public_key(key.get(), raw.data(), &length) != 1 || length != raw.size()) {
        throw CryptoException::FromOpenSsl("Ed25519: the public half cannot be read");
    }
    std::string error;
    std::optional<Ed25519PublicKey> publicKey = Ed25519PublicKey::FromRaw(raw, error);
    if (!publicKey) {
        throw CryptoException("Ed25519: " + error);
    }
    return Ed25519PrivateKey(std::move(key), std::move(*publicKey));
}

Ed25519PrivateKey Ed25519PrivateKey::Generate() {
    EvpPkeyCtxPtr context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
    EVP_PKEY* made = nullptr;
    // The order matters: keygen needs an initialised context, and the short circuit keeps a null
    // context out of both calls.
    if (!context || EVP_PKEY_keygen_init(context.get()) != 1 || EVP_PKEY_keygen(context.get(), &made) != 1) {
        throw CryptoException::FromOpenSsl("Ed25519: key generation failed");
    }
    return FromKey(EvpPkeyPtr(made));
}

std::optional<Ed25519PrivateKey> Ed25519PrivateKey::FromPem(std::string_view pem, std::string& error) {
    BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    // No pass phrase callback: an encrypted key is refused rather than prompting on the terminal.
    EvpPkeyPtr key(bio ? PEM_read_bio_PrivateKey(
                             bio.get(), nullptr, [](char*, int, int, void*) { return 0; }, nullptr)
                       : nullptr);
    // A failed parse queues its reasons on this thread. The caller gets a plain text instead, and
    // a later FromOpenSsl would report the leftovers as its own.
    ERR_clear_error();
    if (!key) {
        error = "not an unencrypted PEM private key";
        return std::nullopt;
    }
    if (EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
        error = std::string("a private key of another algorithm (") + EVP_PKEY_get0_type_name(key.get()) +
                "), not Ed25519";
        return std::nullopt;
    }
    return FromKey(std::move(key));
}

std::string Ed25519PrivateKey::ToPem() const {
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key_.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        throw CryptoException::FromOpenSsl("Ed25519: the key cannot be written");
    }
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    // The text is copied because the data pointer refers to memory of the BIO, which is freed on
    // return.
    return std::string(data, static_cast<size_t>(length));
}

Ed25519PublicKey::Signature Ed25519PrivateKey::Sign(std::span<const uint8_t> message) const {
    Ed25519PublicKey::Signature signature{};
    size_t length = signature.size();
    EvpMdCtxPtr context(EVP_MD_CTX_new());
    // Ed25519 does its own hashing, so no digest is named, and the message has to be passed whole
    // in a single call.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
        EVP_DigestSign(context.get(), signature.data(), &length, message.data(), message.size()) != 1 ||
        length != signature.size()) {
        throw CryptoException::FromOpenSsl("Ed25519: signing failed");
    }
    return signature;
}

Ed25519PublicKey::Signature Ed25519PrivateKey::Sign(std::string_view message) const {
    return Sign(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(message.data()), message.size()));
}

}  // namespace Platform::Crypto
