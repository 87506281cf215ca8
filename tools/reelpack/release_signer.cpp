/*
 * Loads Ed25519 private keys from PEM files and signs version lists with them. The constructor
 * fills keys_ in the order of the given files, and Sign and PublicKeys both walk it in that order
 * without changing it. Failures surface as std::runtime_error, so a constructed signer holds one
 * parsed key per file.
 */
#include "release_signer.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/bundles/version_list_signature.h"

namespace Reelpack {
namespace {

std::string ReadKeyFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error(path + ": the signing key cannot be read");
    }
    std::ostringstream text;
    // An empty file inserts nothing and only sets failbit on text, so the result is an empty
    // string and it is left to FromPem to judge it.
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ReleaseSigner::ReleaseSigner(const std::vector<std::string>& keyFiles) {
    for (const std::string& file : keyFiles) {
        std::string error;
        std::optional<Platform::Crypto::Ed25519PrivateKey> key =
            Platform::Crypto::Ed25519PrivateKey::FromPem(ReadKeyFile(file), error);
        if (!key) {
            throw std::runtime_error(file + ": no Ed25519 signing key (" + error +
                                     "; make one with `reelpack keygen --out FILE`)");
        }
        keys_.push_back(std::move(*key));
    }
}

std::string ReleaseSigner::Sign(const std::string& list) const {
    std::vector<const Platform::Crypto::Ed25519PrivateKey*> keys;
    std::vector<Platform::Crypto::Ed25519PublicKey> publicKeys;
    for (const Platform::Crypto::Ed25519PrivateKey& key : keys_) {
        // These pointers refer into keys_, which stays unmodified throughout this const method.
        keys.push_back(&key);
        publicKeys.push_back(key.PublicKey());
    }
    const std::string signatures = Platform::Bundles::VersionListSignature::Create(list, keys);
    // Each key's own signature must verify on its own, as a client trusting only that key checks it.
    for (const Platform::Crypto::Ed25519PublicKey& publicKey : publicKeys) {
        // Two keys mean two calls, each given a single public key; one failure discards the whole
        // signature text.
        if (!Platform::Bundles::VersionListSignature::Verify(list, signatures, {publicKey}).Verified()) {
            throw std::runtime_error("a signature made does not verify with its own key");
        }
    }
    return signatures;
}

std::vector<std::string> ReleaseSigner::PublicKeys() const {
    std::vector<std::string> texts;
    for (const Platform::Crypto::Ed25519PrivateKey& key : keys_) {
        texts.push_back(key.PublicKey().ToText());
    }
    return texts;
}

}  // namespace Reelpack
