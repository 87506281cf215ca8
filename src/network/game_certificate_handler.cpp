/*
 * Answers the certificate hook with the platform's own validation result and nothing else.
 */
#include "network/game_certificate_handler.h"

namespace Framework::Network {

bool GameCertificateHandler::ValidateCertificate(const Platform::CertificateData& certificateData) {
    return certificateData.PassedStandardValidation();
}

}  // namespace Framework::Network
