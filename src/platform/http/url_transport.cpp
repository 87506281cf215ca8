/*
 * Judges a URL by its text alone, with no name lookup. IsProtected first refuses blanks and
 * control characters, then has Host cut out the host name: https only needs one to be present,
 * while http must also pass IsLoopbackHost. The view that Host returns points into the caller's
 * text and must not outlive it.
 */
#include "platform/http/url_transport.h"

#include <charconv>

#include "base/ascii.h"

namespace Platform {
namespace {

constexpr std::string_view HTTP = "http://";
constexpr std::string_view HTTPS = "https://";

bool IsLoopbackIpv4(std::string_view host) {
    int parts = 0;
    int first = -1;
    while (!host.empty()) {
        const size_t dot = host.find('.');
        const std::string_view part = host.substr(0, dot);
        int value = -1;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || error != std::errc() || end != part.data() + part.size() || value > 255) {
            return false;
        }
        first = parts == 0 ? value : first;
        ++parts;
        host = dot == std::string_view::npos ? std::string_view() : host.substr(dot + 1);
        // Catches a trailing dot: "127.0.0.1." would otherwise end the loop with four good parts
        // and pass.
        if (dot != std::string_view::npos && host.empty()) {
            return false;
        }
    }
    return parts == 4 && first == 127;
}

}  // namespace

std::string_view UrlTransport::Host(std::string_view url) {
    size_t start = 0;
    if (Ascii::StartsWithIgnoringCase(url, HTTPS)) {
        start = HTTPS.size();
    } else if (Ascii::StartsWithIgnoringCase(url, HTTP)) {
        start = HTTP.size();
    } else {
        return {};
    }
    std::string_view authority = url.substr(start, url.find_first_of("/?#", start) - start);
    // The last '@' ends the user information, so "localhost@remote" has the host "remote" and does
    // not pass as loopback.
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    // Brackets come before the port cut because an IPv6 address contains colons itself: "[::1]:80"
    // gives "::1", and a missing ']' gives an empty host.
    if (authority.starts_with('[')) {
        const size_t close = authority.find(']');
        return close == std::string_view::npos ? std::string_view() : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}

bool UrlTransport::IsLoopbackHost(std::string_view host) {
    return Ascii::EqualsIgnoringCase(host, "localhost") || host == "::1" || IsLoopbackIpv4(host);
}

bool UrlTransport::IsProtected(std::string_view url) {
    for (const char c : url) {
        if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f') {
            return false;
        }
    }
    if (Ascii::StartsWithIgnoringCase(url, HTTPS)) {
        return !Host(url).empty();
    }
    return Ascii::StartsWithIgnoringCase(url, HTTP) && IsLoopbackHost(Host(url));
}

}  // namespace Platform
