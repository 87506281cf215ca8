/*
 * Creates and checks the detached signatures of a version list. Create joins one raw signature per
 * key; CheckForm judges the file by its length alone, and Verify runs it before any cryptographic
 * work. Verify then tries each signature against the trusted keys until one matches. Results
 * travel as a SignatureCheck, whose index field means a count after CheckForm and a key position
 * after a successful Verify.
 */
#include "platform/bundles/version_list_signature.h"

#include <algorithm>

namespace Platform::Bundles {
namespace {

using Crypto::Ed25519PublicKey;

// The index is a filler 0 here, so callers must look at the refusal before using it.
SignatureCheck Refused(SignatureRefusal refusal, std::string message) {
    return {refusal, std::move(message), 0};
}

}  // namespace

// With no default case, compilers can warn when a new enumerator is left out; the final return
// covers values outside the enum.
const char* SignatureRefusalName(SignatureRefusal refusal) {
    switch (refusal) {
        case SignatureRefusal::None:
            return "verified";
        case SignatureRefusal::NoTrustedKey:
            return "no trusted key";
        case SignatureRefusal::Missing:
            return "missing";
        case SignatureRefusal::Unavailable:
            return "unavailable";
        case SignatureRefusal::Empty:
            return "empty";
        case SignatureRefusal::Malformed:
            return "malformed";
        case SignatureRefusal::TooMany:
            return "too many signatures";
        case SignatureRefusal::DoesNotVerify:
            return "does not verify";
    }
    return "unknown";
}

std::string VersionListSignature::FileNameFor(std::string_view listFileName) {
    return std::string(listFileName) + std::string(FILE_ENDING);
}

// The pointers must not be null. Two keys give 128 bytes. No keys give an empty file and more than
// MAX_SIGNATURES an overlong one, and CheckForm refuses both.
std::string VersionListSignature::Create(std::string_view list,
                                         const std::vector<const Crypto::Ed25519PrivateKey*>& keys) {
    std::string file;
    for (const Crypto::Ed25519PrivateKey* key : keys) {
        const Ed25519PublicKey::Signature signature = key->Sign(list);
        file.append(reinterpret_cast<const char*>(signature.data()), signature.size());
    }
    return file;
}

SignatureCheck VersionListSignature::CheckForm(std::string_view signatureFile) {
    constexpr size_t size = Ed25519PublicKey::SIGNATURE_BYTES;
    if (signatureFile.empty()) {
        return Refused(SignatureRefusal::Empty, "the signature file is empty");
    }
    // A file of 100 bytes leaves 36 over and is refused; 128 bytes divide evenly into 2
    // signatures. Empty input is handled above because 0 would pass this test.
    if (signatureFile.size() % size != 0) {
        return Refused(SignatureRefusal::Malformed,
                       "the signature file holds " + std::to_string(signatureFile.size()) +
                           " bytes, no whole number of 64-byte Ed25519 signatures (truncated, or another "
                           "algorithm's)");
    }
    const size_t count = signatureFile.size() / size;
    // This also bounds the work in Verify, which makes at most MAX_SIGNATURES checks per trusted
    // key.
    if (count > MAX_SIGNATURES) {
        return Refused(SignatureRefusal::TooMany, "the signature file holds " + std::to_string(count) +
                                                      " signatures, more than " +
                                                      std::to_string(MAX_SIGNATURES));
    }
    return {SignatureRefusal::None, std::to_string(count) + " signature(s)", count};
}

SignatureCheck VersionListSignature::Verify(std::string_view list, std::string_view signatureFile,
                                            const std::vector<Ed25519PublicKey>& trusted) {
    constexpr size_t size = Ed25519PublicKey::SIGNATURE_BYTES;
    // Tested before the form, so a missing key is reported even when the signature file is
    // malformed as well.
    if (trusted.empty()) {
        return Refused(SignatureRefusal::NoTrustedKey, "no trusted key to check the signature with");
    }
    const SignatureCheck form = CheckForm(signatureFile);
    if (!form.Verified()) {
        return form;
    }
    // After CheckForm this field holds the number of signatures, not a key.
    const size_t count = form.keyIndex;
    for (size_t i = 0; i < count; ++i) {
        Ed25519PublicKey::Signature signature{};
        std::copy_n(signatureFile.data() + i * size, size, reinterpret_cast<char*>(signature.data()));
        // The file does not say which key made a signature, so each pair is tried and the first
        // match is enough. Signatures by unknown keys are passed over, which lets a file signed
        // with an old and a new key satisfy a client that trusts just one of them.
        for (size_t key = 0; key < trusted.size(); ++key) {
            if (trusted[key].Verify(list, signature)) {
                return {SignatureRefusal::None,
                        "signed by trusted key " + std::to_string(key + 1) + " of " +
                            std::to_string(trusted.size()),
                        key};
            }
        }
    }
    return Refused(
        SignatureRefusal::DoesNotVerify,
        "no signature in the file (" + std::to_string(count) + ") is one of the " +
            std::to_string(trusted.size()) +
            " trusted key(s) over these bytes: the list or its signature was changed, or they belong "
            "to another list or key");
}

}  // namespace Platform::Bundles
