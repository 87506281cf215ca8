// An Ed25519 private key (RFC 8032): makes detached signatures over exact bytes, such as a release's
// versionlist. Kept as PEM (PKCS#8, the form `openssl genpkey -algorithm ed25519` writes), which the
// content pipeline reads from the publisher's key file; never logged, and its exceptions never carry it.
//
// Immutable once made: its const operations may run on several threads at once.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/ed25519_public_key.h"
#include "platform/crypto/openssl_handles.h"

namespace Platform::Crypto {

class Ed25519PrivateKey {
  public:
    // A fresh key from the system's secure random source; throws CryptoException when there is none.
    static Ed25519PrivateKey Generate();
    // Nothing, with the reason in `error`, for a text that is no PEM private key or a key of another
    // algorithm.
    static std::optional<Ed25519PrivateKey> FromPem(std::string_view pem, std::string& error);

    // PKCS#8 PEM, unencrypted: the file the publisher keeps.
    std::string ToPem() const;
    const Ed25519PublicKey& PublicKey() const { return publicKey_; }

    Ed25519PublicKey::Signature Sign(std::span<const uint8_t> message) const;
    Ed25519PublicKey::Signature Sign(std::string_view message) const;

  private:
    Ed25519PrivateKey(EvpPkeyPtr key, Ed25519PublicKey publicKey);
    static Ed25519PrivateKey FromKey(EvpPkeyPtr key);

    std::shared_ptr<EVP_PKEY> key_;
    Ed25519PublicKey publicKey_;
};

}  // namespace Platform::Crypto
