// The detached signature of a versionlist, published beside it as "versionlist_<N>.txt.sig": one or more raw
// 64-byte Ed25519 signatures over the list's exact bytes, back to back. More than one while a publisher moves
// to a new key: the release is signed with both, so clients that trust only the old key keep working. A
// single signature is exactly what `openssl pkeyutl -sign -rawin` writes. The check runs over the raw bytes,
// before anything parses them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/ed25519_private_key.h"
#include "platform/crypto/ed25519_public_key.h"

namespace Platform::Bundles {

// Why a list's signature was refused.
enum class SignatureRefusal {
    None,
    // The deployment names keys but none of them is usable.
    NoTrustedKey,
    // No signature file beside the list (the CDN answered 404).
    Missing,
    // The signature file could not be fetched (the network, the CDN's error).
    Unavailable,
    Empty,
    // Not a whole number of 64-byte signatures: truncated, or a signature of another algorithm.
    Malformed,
    TooMany,
    // Well formed, but no signature is one of a trusted key over these bytes: another list's, another
    // key's, or the list or the signature was changed.
    DoesNotVerify,
};

const char* SignatureRefusalName(SignatureRefusal refusal);

struct SignatureCheck {
    SignatureRefusal refusal = SignatureRefusal::None;
    std::string message;
    // Which trusted key verified it (0-based), when one did; for CheckForm, how many signatures there are.
    size_t keyIndex = 0;

    bool Verified() const { return refusal == SignatureRefusal::None; }
};

class VersionListSignature {
  public:
    VersionListSignature() = delete;

    static constexpr std::string_view FILE_ENDING = ".sig";
    static constexpr size_t MAX_SIGNATURES = 8;

    // "versionlist_101.txt" -> "versionlist_101.txt.sig".
    static std::string FileNameFor(std::string_view listFileName);
    // The signature file of `list` made with each of `keys`, in order.
    static std::string Create(std::string_view list,
                              const std::vector<const Crypto::Ed25519PrivateKey*>& keys);
    // Whether `signatureFile` is one to N signatures at all (Empty, Malformed, TooMany); the count in
    // `keyIndex`.
    static SignatureCheck CheckForm(std::string_view signatureFile);
    // Whether `signatureFile` holds a signature of one of `trusted` over exactly `list`.
    static SignatureCheck Verify(std::string_view list, std::string_view signatureFile,
                                 const std::vector<Crypto::Ed25519PublicKey>& trusted);
};

}  // namespace Platform::Bundles
