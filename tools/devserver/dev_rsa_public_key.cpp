/*
 * Loads an RSA public key from a PEM file and encrypts short texts with it through OpenSSL's EVP
 * functions. FromPemFile hands the parsed key to an object that owns it, and EncryptPkcs1 makes a
 * new context from that key on each call. Failures are thrown as std::runtime_error.
 */
#include "dev_rsa_public_key.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <stdexcept>

namespace DevServer {
namespace {

// Takes the oldest entry off this thread's OpenSSL error queue, so call it right after the failure
// it is to describe.
std::string OpenSslError(const std::string& what) {
    const unsigned long code = ERR_get_error();
    char text[256] = {};
    ERR_error_string_n(code, text, sizeof(text));
    return what + ": " + text;
}

struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct ContextDeleter {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};

}  // namespace

DevRsaPublicKey DevRsaPublicKey::FromPemFile(const std::string& path) {
    std::unique_ptr<BIO, BioDeleter> file(BIO_new_file(path.c_str(), "r"));
    if (!file) {
        throw std::runtime_error(OpenSslError("cannot read " + path));
    }
    EVP_PKEY* key = PEM_read_bio_PUBKEY(file.get(), nullptr, nullptr, nullptr);
    if (key == nullptr) {
        throw std::runtime_error(OpenSslError(path + " holds no public key"));
    }
    // The object takes ownership before the type check, so the throw below frees the key.
    DevRsaPublicKey result(key);
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
        throw std::runtime_error(path + " is not an RSA key");
    }
    return result;
}

// The padding takes at least 11 bytes, so a plaintext longer than the key size less 11 makes this
// throw: 245 bytes is the most for a 2048-bit key.
std::vector<uint8_t> DevRsaPublicKey::EncryptPkcs1(std::string_view plaintext) const {
    std::unique_ptr<EVP_PKEY_CTX, ContextDeleter> context(EVP_PKEY_CTX_new(_key.get(), nullptr));
    if (!context || EVP_PKEY_encrypt_init(context.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0) {
        throw std::runtime_error(OpenSslError("RSA setup"));
    }
    const auto* in = reinterpret_cast<const unsigned char*>(plaintext.data());
    size_t length = 0;
    // Without an output buffer the call just reports the room needed; the second call encrypts and
    // sets length to the bytes written.
    if (EVP_PKEY_encrypt(context.get(), nullptr, &length, in, plaintext.size()) <= 0) {
        throw std::runtime_error(OpenSslError("RSA encrypt"));
    }
    std::vector<uint8_t> out(length);
    if (EVP_PKEY_encrypt(context.get(), out.data(), &length, in, plaintext.size()) <= 0) {
        throw std::runtime_error(OpenSslError("RSA encrypt"));
    }
    out.resize(length);
    return out;
}

}  // namespace DevServer
