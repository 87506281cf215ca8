// An RSA private key for decrypting what a peer encrypted with the matching public key (PKCS#1 v1.5).
// Read from the XML key-value form that deployments carry (Modulus, Exponent, P, Q, DP, DQ, InverseQ, D,
// each Base64 big-endian) or from PEM; checked for consistency when read.
//
// Immutable once made: its const operations may run on several threads at once. Messages of its
// exceptions never include key material.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/openssl_handles.h"

namespace Platform::Crypto {

class RsaPrivateKey {
  public:
    // Keys shorter than this are refused: they no longer protect a session key.
    static constexpr int MIN_BITS = 2048;

    // Throw CryptoException when an element is missing, repeated or not Base64, the numbers do not form
    // a consistent key, or the key is shorter than MIN_BITS.
    static RsaPrivateKey FromXml(std::string_view xml);
    static RsaPrivateKey FromPem(std::string_view pem);
    // A fresh key with public exponent 65537 (tests and provisioning tools).
    static RsaPrivateKey Generate(int bits);

    RsaPrivateKey(RsaPrivateKey&&) noexcept = default;
    RsaPrivateKey& operator=(RsaPrivateKey&&) noexcept = default;

    int Bits() const;
    // Modulus length in bytes: the length of every ciphertext.
    int SizeBytes() const;

    // PKCS#1 v1.5 (not OAEP). Throws CryptoException when the bytes are not a ciphertext of this key.
    std::vector<uint8_t> DecryptPkcs1(std::span<const uint8_t> ciphertext) const;
    // With the public half, PKCS#1 v1.5, for tests and tools that play the peer.
    std::vector<uint8_t> EncryptPkcs1(std::span<const uint8_t> plaintext) const;

    // The XML key-value form, with the fixed element widths that form uses (1679 characters for a
    // 2048-bit key with exponent 65537). Private material: for provisioning, never for logs.
    std::string ToXml() const;
    std::string PublicKeyPem() const;

  private:
    explicit RsaPrivateKey(EvpPkeyPtr key);
    static RsaPrivateKey Checked(EvpPkeyPtr key);

    EvpPkeyPtr _key;
};

}  // namespace Platform::Crypto
