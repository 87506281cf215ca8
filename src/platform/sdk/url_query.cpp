/*
 * Splits a link's query into a map by cutting the raw text at its separators and then decoding
 * each name and value, and percent-encodes text so that decoding restores it.
 */
#include "platform/sdk/url_query.h"

#include <fmt/format.h>

namespace Platform {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string UrlQuery::Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            // Encode writes a literal plus as %2B, so this does not break a round trip.
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            // For "%2F" the digits give 2 * 16 + 15 = 47, a slash; a malformed or cut-off escape
            // such as "%4" is kept literally.
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string UrlQuery::Encode(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 would otherwise format as a negative number.
        const auto byte = static_cast<unsigned char>(c);
        out += IsUnreserved(byte) ? std::string(1, c) : fmt::format("%{:02X}", byte);
    }
    return out;
}

std::map<std::string, std::string> UrlQuery::Parse(std::string_view url) {
    std::map<std::string, std::string> out;
    const size_t mark = url.find('?');
    if (mark == std::string_view::npos) {
        return out;
    }
    std::string_view query = url.substr(mark + 1);
    // Without a '#', find gives npos and substr keeps everything.
    query = query.substr(0, query.find('#'));
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const size_t eq = part.find('=');
        // Decoding after the split keeps an escaped "%26" or "%3D" from acting as a separator.
        std::string name = Decode(part.substr(0, eq));
        if (name.empty()) {
            continue;
        }
        // Only the first '=' splits, so "a=b=c" stores "b=c"; a bare "a" stores an empty value.
        out[std::move(name)] = eq == std::string_view::npos ? std::string() : Decode(part.substr(eq + 1));
    }
    return out;
}

}  // namespace Platform
