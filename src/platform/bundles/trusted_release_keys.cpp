/*
 * Turns the text entries of a deployment setting into public keys, collecting parse errors beside
 * them so that one bad entry does not discard the good ones.
 */
#include "platform/bundles/trusted_release_keys.h"

#include "platform/device/deploy_settings.h"

namespace Platform::Bundles {

TrustedReleaseKeys TrustedReleaseKeys::FromEntries(const std::vector<std::string>& entries) {
    TrustedReleaseKeys trusted;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].empty()) {
            continue;
        }
        // Set before parsing, so a list with only bad entries still counts as configured, while
        // one with only empty entries does not.
        trusted.configured = true;
        std::string error;
        std::optional<Crypto::Ed25519PublicKey> key = Crypto::Ed25519PublicKey::FromText(entries[i], error);
        // Reported positions count skipped empty entries too: a bad key after one empty entry is
        // entry 2.
        if (!key) {
            // The entry itself is not repeated: a private key pasted by mistake must not reach a log.
            trusted.errors.push_back(std::string(SettingName) + " entry " + std::to_string(i + 1) + " (" +
                                     std::to_string(entries[i].size()) + " characters): " + error);
            continue;
        }
        trusted.keys.push_back(std::move(*key));
    }
    return trusted;
}

TrustedReleaseKeys TrustedReleaseKeys::FromSettings() {
    return FromEntries(DeploySettings::GetList(SettingName));
}

}  // namespace Platform::Bundles
