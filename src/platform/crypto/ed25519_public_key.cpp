/*
 * Reads Ed25519 public keys from raw bytes, Base64 text or PEM and checks signatures with them.
 * Each object keeps the key twice: as an OpenSSL key, used for verifying and PEM output, and as
 * its 32 raw bytes, used for comparing and Base64 output. FromText goes through FromRaw, while
 * FromPem starts from the OpenSSL key and extracts the bytes. Failures come back as an empty
 * result, an empty string or false, and the OpenSSL error queue is cleared after parsing and
 * verifying.
 */
#include "platform/crypto/ed25519_public_key.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include "platform/crypto/base64.h"

namespace Platform::Crypto {
namespace {

// Returns nothing unless OpenSSL delivers exactly 32 bytes, so a partly filled array never becomes
// a key.
std::optional<std::array<uint8_t, Ed25519PublicKey::KEY_BYTES>> RawOf(EVP_PKEY* key) {
    std::array<uint8_t, Ed25519PublicKey::KEY_BYTES> raw{};
    size_t length = raw.size();
    if (EVP_PKEY_get_raw_public_key(key, raw.data(), &length) != 1 || length != raw.size()) {
        return std::nullopt;
    }
    return raw;
}

}  // namespace

Ed25519PublicKey::Ed25519PublicKey(EvpPkeyPtr key, std::array<uint8_t, KEY_BYTES> raw)
    : key_(key.release(), EVP_PKEY_free), raw_(raw) {}

std::optional<Ed25519PublicKey> Ed25519PublicKey::FromRaw(std::span<const uint8_t> raw, std::string& error) {
    // The size is checked before OpenSSL sees the bytes, so the message can name it: 31 bytes give
    // "not 31".
    if (raw.size() != KEY_BYTES) {
        error = "an Ed25519 public key is 32 bytes, not " + std::to_string(raw.size());
        return std::nullopt;
    }
    EvpPkeyPtr key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw.data(), raw.size()));
    // Cleared before the result is looked at, so neither outcome leaves reasons behind for a
    // later, unrelated failure.
    ERR_clear_error();
    if (!key) {
        error = "the 32 bytes are no Ed25519 public key";
        return std::nullopt;
    }
    std::array<uint8_t, KEY_BYTES> copy{};
    std::copy(raw.begin(), raw.end(), copy.begin());
    return Ed25519PublicKey(std::move(key), copy);
}

std::optional<Ed25519PublicKey> Ed25519PublicKey::FromText(std::string_view text, std::string& error) {
    const std::optional<std::vector<uint8_t>> raw = Base64::Decode(text);
    if (!raw) {
        error = "not Base64 (an Ed25519 public key is written as the Base64 of its 32 bytes)";
        return std::nullopt;
    }
    // Valid Base64 may still hold the wrong number of bytes, which FromRaw refuses. A proper key
    // is 44 characters long, the last one "=".
    return FromRaw(*raw, error);
}

std::optional<Ed25519PublicKey> Ed25519PublicKey::FromPem(std::string_view pem, std::string& error) {
    BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    EvpPkeyPtr key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    ERR_clear_error();
    if (!key) {
        error = "not a PEM public key";
        return std::nullopt;
    }
    // The PEM reader accepts keys of other algorithms too, RSA for example, so the type is checked
    // before the raw bytes are asked for.
    if (EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
        error = std::string("a public key of another algorithm (") + EVP_PKEY_get0_type_name(key.get()) +
                "), not Ed25519";
        return std::nullopt;
    }
    const std::optional<std::array<uint8_t, KEY_BYTES>> raw = RawOf(key.get());
    if (!raw) {
        error = "the Ed25519 key's bytes cannot be read";
        return std::nullopt;
    }
    return Ed25519PublicKey(std::move(key), *raw);
}

std::string Ed25519PublicKey::ToText() const {
    return Base64::Encode(raw_);
}

std::string Ed25519PublicKey::ToPem() const {
    BioPtr bio(BIO_new(BIO_s_mem()));
    // Failure gives an empty string here, whereas the private key's ToPem throws.
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), key_.get()) != 1) {
        ERR_clear_error();
        return {};
    }
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(length));
}

bool Ed25519PublicKey::Verify(std::span<const uint8_t> message, const Signature& signature) const {
    EvpMdCtxPtr context(EVP_MD_CTX_new());
    // Ed25519 signs the message itself, in one pass: no digest is named.
    const bool verified =
        context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key_.get()) == 1 &&
        EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(), message.size()) ==
            1;
    // A signature that does not match and a failing OpenSSL call both give false, and neither
    // leaves its reasons in the queue.
    ERR_clear_error();
    return verified;
}

bool Ed25519PublicKey::Verify(std::string_view message, const Signature& signature) const {
    return Verify(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(message.data()), message.size()),
                  signature);
}

}  // namespace Platform::Crypto
