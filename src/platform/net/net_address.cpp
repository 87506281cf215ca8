/*
 * Keeps an address as raw socket bytes beside a family tag, and converts it to and from numeric
 * text. The tag decides how the bytes are read later, so the two are set together. A port is only
 * ever written into a copy.
 */
#include "platform/net/net_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace Platform {

NetAddress::NetAddress(const sockaddr* address, socklen_t length) {
    // Null or oversized input leaves the default value, which reads as IPv4 0.0.0.0.
    if (address == nullptr || length > static_cast<socklen_t>(sizeof(storage_))) {
        return;
    }
    std::memcpy(&storage_, address, length);
    family_ = address->sa_family == AF_INET6 ? AddressFamily::InterNetworkV6 : AddressFamily::InterNetwork;
}

// `out` is assigned only after inet_pton has accepted the whole text, IPv4 being tried before
// IPv6.
bool NetAddress::TryParse(const std::string& text, NetAddress& out) {
    sockaddr_in v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        out = NetAddress(reinterpret_cast<const sockaddr*>(&v4), sizeof(v4));
        return true;
    }
    sockaddr_in6 v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        out = NetAddress(reinterpret_cast<const sockaddr*>(&v6), sizeof(v6));
        return true;
    }
    return false;
}

std::string NetAddress::ToString() const {
    char text[INET6_ADDRSTRLEN] = {};
    if (IsV6()) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&storage_);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text));
    } else {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&storage_);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text));
    }
    return text;
}

sockaddr_storage NetAddress::WithPort(uint16_t port, socklen_t& length) const {
    sockaddr_storage copy = storage_;
    if (IsV6()) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&copy);
        // Set again because a default-constructed address has zeroed storage with no family in it.
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        length = sizeof(sockaddr_in6);
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&copy);
        v4->sin_family = AF_INET;
        // Network byte order: port 80 (0x0050) is stored as bytes 00 50.
        v4->sin_port = htons(port);
        length = sizeof(sockaddr_in);
    }
    return copy;
}

}  // namespace Platform
