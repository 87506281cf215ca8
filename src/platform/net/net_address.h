// One resolved socket address (IPv4 or IPv6) without a port, as name resolution returns it; the port is
// given when connecting. Plain value, safe to copy between threads.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string>

namespace Platform {

enum class AddressFamily { InterNetwork, InterNetworkV6 };

class NetAddress {
  public:
    NetAddress() = default;
    // Copies the address part of `address` (AF_INET or AF_INET6); `length` is its size in bytes.
    NetAddress(const sockaddr* address, socklen_t length);

    // Parses a numeric IPv4 or IPv6 address; false for anything else, `out` untouched.
    static bool TryParse(const std::string& text, NetAddress& out);

    AddressFamily Family() const { return family_; }
    bool IsV6() const { return family_ == AddressFamily::InterNetworkV6; }
    // The numeric form ("127.0.0.1", "::1").
    std::string ToString() const;

    // The address with `port`, ready for connect or bind.
    sockaddr_storage WithPort(uint16_t port, socklen_t& length) const;

  private:
    AddressFamily family_ = AddressFamily::InterNetwork;
    sockaddr_storage storage_{};
};

}  // namespace Platform
