// The certificate hook a request may carry. The transfer always verifies the server's chain against the
// system's CA store (plus any added trust anchor) and its host name; a handler is consulted afterwards and
// can only refuse a certificate that passed, never accept one that did not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// What the transfer thread knows about a server certificate when it consults a handler. Only the HTTP
// client makes these, so a handler cannot be handed a forged "passed" verdict by other code.
class CertificateData {
  public:
    // The server's own (leaf) certificate in DER form.
    const std::vector<uint8_t>& Der() const { return der_; }
    // The host name or address the request was made to.
    const std::string& HostName() const { return hostName_; }
    // Whether the chain up to a trusted anchor and the host name both verified.
    bool PassedStandardValidation() const { return passedStandardValidation_; }

  private:
    friend class HttpTransferThread;
    CertificateData(std::vector<uint8_t> der, std::string hostName, bool passed)
        : der_(std::move(der)), hostName_(std::move(hostName)), passedStandardValidation_(passed) {}

    std::vector<uint8_t> der_;
    std::string hostName_;
    bool passedStandardValidation_ = false;
};

// Called on the HTTP transfer thread, once per new TLS connection a request opens (a transfer that reuses a
// kept-alive connection was verified when that connection was made). Must be quick, thread-safe and must
// not throw; a throw counts as a refusal. The certificate is accepted only when the standard validation
// passed and ValidateCertificate answers true.
class CertificateHandler {
  public:
    virtual ~CertificateHandler() = default;
    virtual bool ValidateCertificate(const CertificateData& certificateData) = 0;
};

}  // namespace Platform
