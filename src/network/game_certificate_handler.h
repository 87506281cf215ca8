// The certificate hook every HTTP request of the shell carries. It accepts a server certificate exactly when
// the platform's standard chain and host-name validation accepted it: it marks a request as using that
// validation and, being only a hook that may refuse, it cannot loosen it.
#pragma once

#include "platform/http/certificate_handler.h"

namespace Framework::Network {

class GameCertificateHandler : public Platform::CertificateHandler {
  public:
    bool ValidateCertificate(const Platform::CertificateData& certificateData) override;
};

}  // namespace Framework::Network
