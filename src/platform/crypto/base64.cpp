#include "platform/crypto/base64.h"

#include <array>

namespace Platform::Crypto {

namespace {

constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The markers are negative to stay apart from the digit values 0 to 63, so value >= 0 in Decode
// means a real digit.
constexpr int8_t INVALID = -1;
constexpr int8_t PAD = -2;
constexpr int8_t SPACE = -3;

constexpr std::array<int8_t, 256> MakeDecodeTable() {
    std::array<int8_t, 256> table{};
    table.fill(INVALID);
    for (size_t i = 0; i < ALPHABET.size(); ++i) {
        // Indexed through uint8_t because char may be signed, and a negative value would fall
        // outside the table.
        table[static_cast<uint8_t>(ALPHABET[i])] = static_cast<int8_t>(i);
    }
    table[static_cast<uint8_t>('=')] = PAD;
    for (char c : {' ', '\t', '\r', '\n'}) {
        table[static_cast<uint8_t>(c)] = SPACE;
    }
    return table;
}

constexpr std::array<int8_t, 256> DECODE_TABLE = MakeDecodeTable();

}  // namespace

std::string Base64::Encode(std::span<const uint8_t> bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes reserve 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t triple = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        text += ALPHABET[(triple >> 18) & 63];
        text += ALPHABET[(triple >> 12) & 63];
        text += ALPHABET[(triple >> 6) & 63];
        text += ALPHABET[triple & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest == 0) {
        return text;
    }
    // One or two bytes are left, and the missing low bits stay zero. The single byte 0x4D gives
    // digits 19 and 16, so "TQ==".
    uint32_t triple = uint32_t{bytes[i]} << 16;
    if (rest == 2) {
        triple |= uint32_t{bytes[i + 1]} << 8;
    }
    text += ALPHABET[(triple >> 18) & 63];
    text += ALPHABET[(triple >> 12) & 63];
    text += rest == 2 ? ALPHABET[(triple >> 6) & 63] : '=';
    text += '=';
    return text;
}

std::string Base64::EncodeUrl(std::span<const uint8_t> bytes) {
    std::string text = Encode(bytes);
    while (!text.empty() && text.back() == '=') {
        text.pop_back();
    }
    for (char& c : text) {
        if (c == '+') {
            c = '-';
        } else if (c == '/') {
            c = '_';
        }
    }
    return text;
}

std::optional<std::vector<uint8_t>> Base64::Decode(std::string_view text) {
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    uint32_t quad = 0;
    int count = 0;
    int padding = 0;
    bool finished = false;
    for (char c : text) {
        int8_t value = DECODE_TABLE[static_cast<uint8_t>(c)];
        // Skipped before counting, so white space may stand anywhere, even inside a group of four.
        if (value == SPACE) {
            continue;
        }
        // Nothing but white space may follow a padded quad, and padding only fills its last two places.
        if (value == INVALID || finished || (value == PAD && count < 2) || (value >= 0 && padding > 0)) {
            return std::nullopt;
        }
        if (value == PAD) {
            ++padding;
        } else {
            quad = (quad << 6) | static_cast<uint32_t>(value);
        }
        if (++count < 4) {
            continue;
        }
        // Shifts in the places the padding stood for: "TQ==" gathers 0x4D0, becomes 0x4D0000 after
        // 12 bits, and yields the one byte 0x4D.
        quad <<= 6 * padding;
        bytes.push_back(static_cast<uint8_t>(quad >> 16));
        if (padding < 2) {
            bytes.push_back(static_cast<uint8_t>(quad >> 8));
        }
        if (padding < 1) {
            bytes.push_back(static_cast<uint8_t>(quad));
        }
        finished = padding > 0;
        quad = 0;
        count = 0;
    }
    // An incomplete group such as "TQ" is refused, so padding is required. Empty or all-space text
    // passes and gives an empty vector, not a failure.
    if (count != 0) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace Platform::Crypto
