// Signs a release's versionlists with the publisher's Ed25519 keys (--sign, once per key): the signature file
// beside each list holds one signature per key, so a release can be signed with an old and a new key while
// clients move from one to the other. Every signature is checked with its public key before it is written.
#pragma once

#include <string>
#include <vector>

#include "platform/crypto/ed25519_private_key.h"

namespace Reelpack {

class ReleaseSigner {
  public:
    // Reads each key file; throws std::runtime_error naming the file and why it is no usable key.
    explicit ReleaseSigner(const std::vector<std::string>& keyFiles);

    bool Empty() const { return keys_.empty(); }
    // The signature file of `list`.
    std::string Sign(const std::string& list) const;
    // The deployment settings' form of every key's public half, in order.
    std::vector<std::string> PublicKeys() const;

  private:
    std::vector<Platform::Crypto::Ed25519PrivateKey> keys_;
};

}  // namespace Reelpack
