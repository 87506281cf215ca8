// The signature check of a release's versionlist before anything reads it. When the package trusts release
// keys (TrustedReleaseKeys), the list's detached signature is fetched from beside it and must verify over
// the list's exact bytes; a missing, malformed or foreign signature refuses the list with a log line that
// says why. Without keys the list passes as before, with one warning per run that releases are not checked.
// Main thread only; the fetch is a routine polled once per frame.
#pragma once

#include <string>

#include "platform/bundles/version_list_signature.h"
#include "platform/engine/routine.h"

namespace Framework {

class VersionListGate {
  public:
    static constexpr double TIMEOUT_SECONDS = 15;

    // `listUrl` is where the list came from; its signature is at the same address with ".sig" added.
    explicit VersionListGate(std::string listUrl) : listUrl_(std::move(listUrl)) {}

    // Ends with Passed() telling whether `list` may be used.
    Platform::Routine Check(std::string list);
    bool Passed() const { return passed_; }
    Platform::Bundles::SignatureRefusal Refusal() const { return refusal_; }

    static std::string SignatureUrl(const std::string& listUrl);
    // The next check warns again about a package without keys (a new run in tests).
    static void ResetWarning();

  private:
    void Refuse(Platform::Bundles::SignatureRefusal refusal, const std::string& why);

    std::string listUrl_;
    bool passed_ = false;
    Platform::Bundles::SignatureRefusal refusal_ = Platform::Bundles::SignatureRefusal::None;
};

}  // namespace Framework
