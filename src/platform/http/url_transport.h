// Whether a URL's bytes cross the network protected: https anywhere, or plain http to a loopback host, which
// never leaves the machine. Secrets, and the digests that guard every downloaded script, travel only that way
// unless a deployment says otherwise.
#pragma once

#include <string_view>

namespace Platform {

class UrlTransport {
  public:
    UrlTransport() = delete;

    // "https://..." (any letter case), or "http://" to localhost, 127.0.0.0/8 or [::1]; never a text with
    // white space or control characters, which is no address and may be read differently by different
    // parsers.
    static bool IsProtected(std::string_view url);
    // The host part of an http or https URL, without user information, port or brackets; empty when the URL
    // has neither scheme.
    static std::string_view Host(std::string_view url);
    static bool IsLoopbackHost(std::string_view host);
};

}  // namespace Platform
