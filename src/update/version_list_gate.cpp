/*
 * Runs as a coroutine with several exits: the trusted keys are read from the settings first, then
 * the signature text is downloaded, then the list is verified against it. The exits that turn the
 * list down go through Refuse, which records the outcome and logs the reason, while the two
 * accepting exits set passed_ directly. Callers run Check to its end before they read Passed() or
 * Refusal(), since both hold their initial values until then.
 */
#include "update/version_list_gate.h"

#include <memory>

#include "network/game_certificate_handler.h"
#include "platform/bundles/trusted_release_keys.h"
#include "platform/engine/debug.h"
#include "platform/http/http_client.h"

namespace Framework {
namespace {

using Platform::Bundles::SignatureRefusal;

// Shared by all gates of the process, so only the first check without keys warns, until
// ResetWarning clears it.
bool g_warnedWithoutKeys = false;

constexpr long HTTP_NOT_FOUND = 404;

}  // namespace

std::string VersionListGate::SignatureUrl(const std::string& listUrl) {
    return listUrl + std::string(Platform::Bundles::VersionListSignature::FILE_ENDING);
}

void VersionListGate::ResetWarning() {
    g_warnedWithoutKeys = false;
}

void VersionListGate::Refuse(SignatureRefusal refusal, const std::string& why) {
    passed_ = false;
    refusal_ = refusal;
    Platform::Debug::LogError("ResUpdate: versionlist " + Platform::HttpClient::UrlForLog(listUrl_) +
                              " refused: " + why);
}

// Takes the list by value, so the coroutine owns its copy while it is suspended at co_await and
// the caller's string may go away.
Platform::Routine VersionListGate::Check(std::string list) {
    const Platform::Bundles::TrustedReleaseKeys trusted =
        Platform::Bundles::TrustedReleaseKeys::FromSettings();
    for (const std::string& error : trusted.errors) {
        Platform::Debug::LogError("ResUpdate: trusted release key refused: " + error);
    }
    if (!trusted.configured) {
        if (!g_warnedWithoutKeys) {
            g_warnedWithoutKeys = true;
            Platform::Debug::LogWarning(
                std::string("ResUpdate: WARNING: the package trusts no release key (") +
                Platform::Bundles::TrustedReleaseKeys::SettingName + "): versionlists are used unsigned");
        }
        passed_ = true;
        co_return;
    }
    // Keys are configured here but none can be used. This refuses, so that a setting full of bad
    // keys is not treated like a package without keys.
    if (trusted.keys.empty()) {
        Refuse(SignatureRefusal::NoTrustedKey, "none of the package's trusted release keys is usable");
        co_return;
    }
    std::string signature;
    {
        Platform::HttpRequest request;
        request.url = SignatureUrl(listUrl_);
        request.timeoutSeconds = TIMEOUT_SECONDS;
        request.certificateHandler = std::make_shared<Network::GameCertificateHandler>();
        std::shared_ptr<Platform::HttpOperation> response = Platform::HttpClient::Send(std::move(request));
        auto done = response->UntilDone();
        co_await done;
        if (!response->Succeeded()) {
            // Only a 404 counts as Missing; a time-out or a 500 becomes Unavailable, so a caller
            // can tell an unsigned release from a failed fetch.
            const bool missing = response->StatusCode() == HTTP_NOT_FOUND;
            Refuse(missing ? SignatureRefusal::Missing : SignatureRefusal::Unavailable,
                   missing ? "it has no signature (HTTP 404 for its .sig file)"
                           : "its signature cannot be fetched (" + response->Error() + ")");
            co_return;
        }
        signature = response->Text();
    }
    const Platform::Bundles::SignatureCheck check =
        Platform::Bundles::VersionListSignature::Verify(list, signature, trusted.keys);
    if (!check.Verified()) {
        Refuse(check.refusal,
               "its signature " + std::string(SignatureRefusalName(check.refusal)) + ": " + check.message);
        co_return;
    }
    passed_ = true;
    Platform::Debug::Log("ResUpdate: versionlist " + Platform::HttpClient::UrlForLog(listUrl_) +
                         " signature verified, " + check.message);
}

}  // namespace Framework
