#include "base/printable_text.h"

#include <fmt/format.h>

namespace PrintableText {
namespace {

// The length of the valid UTF-8 sequence at the start of `text`, or 0 when it is none (overlong forms,
// surrogates and code points above U+10FFFF included).
size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    size_t length = 0;
    uint32_t codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) {
            return 0;
        }
        codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
    }
    const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (overlong || surrogate || codePoint > 0x10FFFF) {
        return 0;
    }
    // C1 controls (U+0080..U+009F) drive terminals as the C0 ones do.
    return length == 2 && codePoint < 0xA0 ? 0 : length;
}

}  // namespace

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7F)) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += '\r';
            ++i;
            continue;
        }
        if (c >= 0x80) {
            if (const size_t length = Utf8SequenceLength(text.substr(i)); length > 0) {
                out.append(text.substr(i, length));
                i += length;
                continue;
            }
        }
        out += c == 0 ? std::string("\\0") : c == '\r' ? std::string("\\r") : fmt::format("\\x{:02X}", c);
        ++i;
    }
    return out;
}

}  // namespace PrintableText
