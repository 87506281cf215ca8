// A throw-away certificate authority and one server certificate it signed, made in memory for TLS tests, so
// that a test can tell "untrusted issuer" and "wrong host name" apart from a good chain.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport {

class TestCertificates {
  public:
    // Makes a fresh CA (P-256, valid for a day) and a server certificate for `hostNames`; an entry that
    // parses as an IPv4 or IPv6 address becomes an IP subject-alternative name, every other entry a DNS
    // name. The PEM files are written into `directory` (which must exist): "ca.pem", "server.pem",
    // "server.key".
    TestCertificates(const std::filesystem::path& directory, const std::vector<std::string>& hostNames);

    // The CA certificate: add it as extra trust to accept the server.
    const std::filesystem::path& CaFile() const { return caFile_; }
    const std::filesystem::path& CertificateFile() const { return certificateFile_; }
    const std::filesystem::path& KeyFile() const { return keyFile_; }

  private:
    std::filesystem::path caFile_;
    std::filesystem::path certificateFile_;
    std::filesystem::path keyFile_;
};

}  // namespace TestSupport
