// An Ed25519 public key (RFC 8032), for checking detached signatures over exact bytes, such as a release's
// versionlist. Written in deployment settings as the Base64 text of its 32 raw bytes; also read and written
// as PEM (SubjectPublicKeyInfo), the form the openssl command line takes.
//
// Immutable: its const operations may run on several threads at once.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/openssl_handles.h"

namespace Platform::Crypto {

class Ed25519PublicKey {
  public:
    static constexpr size_t KEY_BYTES = 32;
    static constexpr size_t SIGNATURE_BYTES = 64;
    using Signature = std::array<uint8_t, SIGNATURE_BYTES>;

    // Nothing, with the reason in `error`, for a text that is not Base64 of 32 bytes, or bytes that are no
    // Ed25519 point.
    static std::optional<Ed25519PublicKey> FromText(std::string_view text, std::string& error);
    static std::optional<Ed25519PublicKey> FromRaw(std::span<const uint8_t> raw, std::string& error);
    // Refuses a PEM key of another algorithm with the reason.
    static std::optional<Ed25519PublicKey> FromPem(std::string_view pem, std::string& error);

    // The deployment settings' form: Base64 of the raw key.
    std::string ToText() const;
    std::string ToPem() const;
    const std::array<uint8_t, KEY_BYTES>& Raw() const { return raw_; }

    bool Verify(std::span<const uint8_t> message, const Signature& signature) const;
    bool Verify(std::string_view message, const Signature& signature) const;

    bool operator==(const Ed25519PublicKey& other) const { return raw_ == other.raw_; }

  private:
    Ed25519PublicKey(EvpPkeyPtr key, std::array<uint8_t, KEY_BYTES> raw);

    // Shared: a key is copied into every check's list, and the OpenSSL object never changes.
    std::shared_ptr<EVP_PKEY> key_;
    std::array<uint8_t, KEY_BYTES> raw_;
};

}  // namespace Platform::Crypto
