/*
 * Splits URL queries into decoded names and values, and encodes such pairs back onto an address.
 * Reading goes from ExtractQuery to ParseQueryString, which cuts at the separators before it calls
 * Decode, so escaped separators stay part of the text. Writing goes through BuildQuery, which
 * encodes the pairs, to AppendQuery, which joins the result to the base. Decode relies on the
 * UTF-8 helpers to tell whole characters from stray bytes.
 */
#include "util/url_util.h"

#include <cstdint>

namespace Framework {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool IsUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

// Bytes of the UTF-8 sequence starting at `at`, or 0 when none starts there.
size_t Utf8SequenceLength(const std::string& bytes, size_t at) {
    // Plain char may be signed, and bytes from 0x80 up would then compare and shift as negative
    // numbers.
    auto lead = static_cast<uint8_t>(bytes[at]);
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    if (length == 0 || at + length > bytes.size()) {
        return 0;
    }
    // Keeps only the payload bits of the lead byte: for 0xE2 with length 3 the mask is 0x7F >> 3 =
    // 0x0F, which leaves 2.
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        auto next = static_cast<uint8_t>(bytes[at + k]);
        if ((next >> 6) != 0x2) {
            return 0;
        }
        code = (code << 6) | (next & 0x3F);
    }
    static constexpr uint32_t MIN_CODE[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, surrogates and codes beyond Unicode's range. The bytes C0 AF, for
    // example, give 0x2F, which is below the two-byte minimum of 0x80.
    if (code < MIN_CODE[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        return 0;
    }
    return length;
}

// Appends a run of decoded escapes: whole UTF-8 sequences as bytes, every other byte as its escape text.
void AppendEscapes(const std::string& decoded, std::string_view escapes, std::string& out) {
    size_t at = 0;
    while (at < decoded.size()) {
        size_t length = Utf8SequenceLength(decoded, at);
        if (length == 0) {
            // Each decoded byte came from three characters, so byte 2 is found at characters 6 to
            // 8. Copying them keeps the case of the hex digits as it was written.
            out += escapes.substr(at * 3, 3);
            ++at;
            continue;
        }
        out.append(decoded, at, length);
        at += length;
    }
}

bool IsEscapeAt(std::string_view text, size_t at) {
    // The length test comes first because it guards both digit reads; a "%4" at the end of the
    // text is no escape.
    return at + 2 < text.size() && text[at] == '%' && HexValue(text[at + 1]) >= 0 &&
           HexValue(text[at + 2]) >= 0;
}

}  // namespace

std::string UrlUtil::ExtractQuery(std::string_view url) {
    size_t question = url.find('?');
    if (question == std::string_view::npos) {
        return {};
    }
    std::string_view query = url.substr(question + 1);
    return std::string(query.substr(0, query.find('#')));
}

UrlUtil::QueryMap UrlUtil::ParseQueryString(std::string_view query) {
    QueryMap map;
    while (!query.empty()) {
        size_t end = query.find('&');
        std::string_view part = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
        if (part.empty()) {
            continue;
        }
        // Cuts at the first "=" and before decoding: "a=b=c" gives the name a with the value
        // "b=c", and a %3D in a name does not split it.
        size_t equals = part.find('=');
        std::string name = Decode(part.substr(0, equals));
        if (name.empty()) {
            continue;
        }
        map.insert_or_assign(std::move(name), equals == std::string_view::npos
                                                  ? std::string()
                                                  : Decode(part.substr(equals + 1)));
    }
    return map;
}

UrlUtil::QueryMap UrlUtil::ParseUrlQuery(std::string_view url) {
    return ParseQueryString(ExtractQuery(url));
}

std::string UrlUtil::Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        if (!IsEscapeAt(text, at)) {
            // Only a literal plus becomes a space. One written as %2B goes through the run below
            // and stays a plus.
            out += text[at] == '+' ? ' ' : text[at];
            ++at;
            continue;
        }
        // A multi-byte character spans several escapes, so a whole run is decoded together.
        size_t start = at;
        std::string decoded;
        while (IsEscapeAt(text, at)) {
            decoded += static_cast<char>(HexValue(text[at + 1]) * 16 + HexValue(text[at + 2]));
            at += 3;
        }
        // For "%E2%82%AC%FF" the first three bytes form one character and are appended as such,
        // while the last falls back to the text "%FF".
        AppendEscapes(decoded, text.substr(start, at - start), out);
    }
    return out;
}

std::string UrlUtil::Encode(std::string_view text) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        if (IsUnreserved(c)) {
            out += c;
            continue;
        }
        // Unsigned, so that both halves index DIGITS within 0 to 15. A space, 0x20, becomes "%20"
        // and not "+".
        auto byte = static_cast<uint8_t>(c);
        out += '%';
        out += DIGITS[byte >> 4];
        out += DIGITS[byte & 15];
    }
    return out;
}

// A map yields its pairs sorted by name, while a list keeps the caller's order and repeated names.
template <typename Entries>
std::string UrlUtil::BuildQuery(const Entries& entries) {
    std::string query;
    for (const auto& [name, value] : entries) {
        if (name.empty()) {
            continue;
        }
        // Tests the text built so far, not the position, so a skipped first entry leaves no
        // leading "&".
        if (!query.empty()) {
            query += '&';
        }
        query += Encode(name);
        query += '=';
        query += Encode(value);
    }
    return query;
}

std::string UrlUtil::BuildQueryString(const QueryMap& map) {
    return BuildQuery(map);
}

std::string UrlUtil::BuildQueryString(const QueryList& list) {
    return BuildQuery(list);
}

std::string UrlUtil::AppendQuery(std::string_view baseUrl, const std::string& query) {
    if (query.empty()) {
        return std::string(baseUrl);
    }
    if (baseUrl.empty()) {
        return "?" + query;
    }
    size_t hash = baseUrl.find('#');
    // The "?" is looked for only before the fragment, where it can start a query: "a#b?c" with
    // "x=1" becomes "a?x=1#b?c".
    std::string_view address = baseUrl.substr(0, hash);
    std::string_view fragment = hash == std::string_view::npos ? std::string_view() : baseUrl.substr(hash);
    std::string url(address);
    url += address.find('?') == std::string_view::npos ? '?' : '&';
    url += query;
    url += fragment;
    return url;
}

std::string UrlUtil::BuildUrlQuery(std::string_view baseUrl, const QueryMap& map) {
    return AppendQuery(baseUrl, BuildQueryString(map));
}

std::string UrlUtil::BuildUrlQuery(std::string_view baseUrl, const QueryList& list) {
    return AppendQuery(baseUrl, BuildQueryString(list));
}

}  // namespace Framework
