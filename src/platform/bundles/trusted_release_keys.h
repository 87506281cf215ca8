// The public keys a package trusts to sign its releases: the deployment setting "release_public_keys", a
// list of Ed25519 keys, each the Base64 of its 32 bytes. A list rather than one key, so that a publisher can
// move to a new key: the next app version trusts both, releases are signed with both until the old app
// versions are gone. An entry that does not parse is reported and left out; a package whose every entry is
// bad trusts nothing and so accepts no release (it never falls back to accepting unsigned ones).
#pragma once

#include <string>
#include <vector>

#include "platform/crypto/ed25519_public_key.h"

namespace Platform::Bundles {

struct TrustedReleaseKeys {
    static constexpr const char* SettingName = "release_public_keys";

    std::vector<Crypto::Ed25519PublicKey> keys;
    // One line per entry that did not parse: which entry, its length and why (never its text).
    std::vector<std::string> errors;
    // The setting names at least one entry: signatures are required.
    bool configured = false;

    static TrustedReleaseKeys FromEntries(const std::vector<std::string>& entries);
    // From the deployment settings in force.
    static TrustedReleaseKeys FromSettings();
};

}  // namespace Platform::Bundles
