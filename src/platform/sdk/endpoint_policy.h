// Where a headless client may send tokens, receipts and identity values: over TLS anywhere, in the clear
// only to this machine, where tests and the local companion servers listen.
#pragma once

#include <string>
#include <string_view>

namespace Platform {

class EndpointPolicy {
  public:
    EndpointPolicy() = delete;

    // An https:// address with a host, or an http:// address on the loopback interface.
    static bool AllowsSecrets(std::string_view url);
    // The host of an http(s) address, without port, user or brackets' contents trimmed ("[::1]" stays).
    static std::string HostOf(std::string_view url);
    static bool IsLoopbackHost(std::string_view host);
};

}  // namespace Platform
