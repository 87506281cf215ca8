// Standard Base64 (RFC 4648 alphabet, "=" padding) for key material in text forms such as the XML
// key-value form of RSA keys, and its URL-safe form without padding for the parts of compact tokens.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Crypto {

class Base64 {
  public:
    Base64() = delete;

    static std::string Encode(std::span<const uint8_t> bytes);
    // RFC 4648 section 5 without padding: "-" and "_" for "+" and "/", no trailing "=".
    static std::string EncodeUrl(std::span<const uint8_t> bytes);
    // White space between characters is skipped (wrapped text). Nothing when any other character is
    // outside the alphabet, the padding is wrong, or the length is not a whole number of quads.
    static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
};

}  // namespace Platform::Crypto
