/*
 * Converts bytes to and from hexadecimal and text and makes repeatable test data, in functions
 * that share no state.
 */
#include "support/bytes.h"

#include <charconv>

namespace TestSupport {

Bytes FromHex(std::string_view hex) {
    Bytes bytes;
    bytes.reserve(hex.size() / 2);
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        uint8_t value = 0;
        std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        bytes.push_back(value);
    }
    return bytes;
}

std::string ToHex(std::span<const uint8_t> bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const uint8_t b : bytes) {
        hex += DIGITS[b >> 4];
        hex += DIGITS[b & 15];
    }
    return hex;
}

Bytes BytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string TextOf(std::span<const uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

Bytes Pattern(size_t size, uint8_t seed) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        // 31 is odd, so the values modulo 256 repeat only after 256 bytes; seed 0 gives 0, 31, 62,
        // and index 9 gives 279 - 256 = 23.
        bytes[i] = static_cast<uint8_t>(seed + i * 31);
    }
    return bytes;
}

}  // namespace TestSupport
