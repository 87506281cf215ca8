// The client's RSA public key, read from a PEM file, with which the dev server encrypts each session key
// (PKCS#1 v1.5) so that only the client holding the private key can read it.
#pragma once

#include <openssl/evp.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace DevServer {

class DevRsaPublicKey {
  public:
    // Throws std::runtime_error when the file cannot be read or holds no RSA public key.
    static DevRsaPublicKey FromPemFile(const std::string& path);

    std::vector<uint8_t> EncryptPkcs1(std::string_view plaintext) const;

  private:
    struct KeyDeleter {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    explicit DevRsaPublicKey(EVP_PKEY* key) : _key(key) {}

    std::unique_ptr<EVP_PKEY, KeyDeleter> _key;
};

}  // namespace DevServer
