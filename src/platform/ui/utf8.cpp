/*
 * Decodes and encodes UTF-8 one code point at a time. SequenceLength judges a single sequence, and
 * IsValid and Next are built on it; Next turns a failure into a replacement character and a step
 * of one byte, so the repairing, counting and cutting loops move forward on broken text too.
 * Append is the encoder that Repaired uses to write back what Next read.
 */
#include "platform/ui/utf8.h"

namespace Platform::UI {
namespace {

// The length of the valid sequence starting at `offset`, or 0 when there is none (overlong forms,
// surrogates and code points above U+10FFFF are not valid).
size_t SequenceLength(std::string_view text, size_t offset, char32_t& codePoint) {
    // Through unsigned char, because a plain char may be signed and bytes from 0x80 up would then
    // fail the comparisons and masks below.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[offset + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    size_t length = 0;
    char32_t value = 0;
    // The smallest code point that needs this length; a smaller result means an overlong form. C0
    // 80 decodes to 0, below 0x80, and is refused.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, and the loop below must not read past
    // the end.
    if (offset + length > text.size()) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        value = (value << 6) | (byte(i) & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    codePoint = value;
    return length;
}

}  // namespace

bool Utf8::IsValid(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const size_t length = SequenceLength(text, i, cp);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string Utf8::Repaired(std::string_view text) {
    std::string out;
    // Only a first guess: a replaced byte grows to the three bytes of U+FFFD.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        Append(out, Next(text, i));
    }
    return out;
}

// The offset must lie inside the text, since the lead byte is read without a check.
char32_t Utf8::Next(std::string_view text, size_t& offset) {
    char32_t cp = 0;
    const size_t length = SequenceLength(text, offset, cp);
    if (length == 0) {
        // Only the one byte is skipped, so a good character after a broken sequence survives: E2
        // 82 41 reads as two replacements and then "A".
        ++offset;
        return REPLACEMENT;
    }
    offset += length;
    return cp;
}

size_t Utf8::CodePointCount(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        Next(text, i);
    }
    return count;
}

std::string_view Utf8::Prefix(std::string_view text, size_t count) {
    size_t offset = 0;
    for (size_t n = 0; n < count && offset < text.size(); ++n) {
        Next(text, offset);
    }
    // The offset stands between sequences, so no valid character is split. The result is a view
    // into the caller's text and lives no longer than that.
    return text.substr(0, offset);
}

// Expects a code point such as Next returns; the value is not checked here.
void Utf8::Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace Platform::UI
