/*
 * Converts between UTF-8 bytes and code points, replacing what is ill-formed instead of failing.
 * Decoding and counting both advance through the same step function, so they agree on how many
 * code points a string has. Encoding goes through Append, which replaces values that UTF-8 cannot
 * carry, so what it adds is well-formed.
 */
#include "platform/render/utf8.h"

namespace Platform::Render {
namespace {

// length is the number of input bytes used up, at least 1, which is what keeps the loops over a
// string moving.
struct Step {
    char32_t codePoint;
    size_t length;
};

bool Continuation(unsigned char c) {
    return (c & 0xc0) == 0x80;
}

// One code point at `at`, or U+FFFD with the length of the maximal ill-formed prefix (at least 1).
Step Next(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    size_t need = 0;
    char32_t value = 0;
    // These bounds apply to the second byte only, where overlong forms, surrogates and values past
    // the end show themselves.
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    // C0 and C1 are left out, since they could only start overlong forms. They, stray continuation
    // bytes and F5 to FF fall through to the one-byte replacement.
    if (lead >= 0xc2 && lead <= 0xdf) {
        need = 1;
        value = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        need = 2;
        value = lead & 0x0f;
        low = lead == 0xe0 ? 0xa0 : 0x80;   // no overlong forms
        high = lead == 0xed ? 0x9f : 0xbf;  // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        need = 3;
        value = lead & 0x07;
        low = lead == 0xf0 ? 0x90 : 0x80;   // no overlong forms
        high = lead == 0xf4 ? 0x8f : 0xbf;  // nothing past U+10FFFF
    } else {
        return {Utf8::REPLACEMENT, 1};
    }
    size_t length = 1;
    for (size_t i = 0; i < need; ++i) {
        // The text ends inside a sequence: E2 82 at the end becomes one U+FFFD of length 2.
        if (at + length >= text.size()) {
            return {Utf8::REPLACEMENT, length};
        }
        const auto c = static_cast<unsigned char>(text[at + length]);
        const bool inRange = i == 0 ? (c >= low && c <= high) : Continuation(c);
        if (!inRange) {
            // The offending byte is not used up, so it starts the next step: E2 41 gives U+FFFD
            // and then the letter A.
            return {Utf8::REPLACEMENT, length};
        }
        // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (c & 0x3f);
        ++length;
    }
    return {value, length};
}

}  // namespace

// offsets gets the starting byte of each code point and no entry for the end; a one-byte, a
// three-byte and a one-byte character give 0, 1, 4. Both pointers may be null.
std::u32string Utf8::Decode(std::string_view text, std::vector<size_t>* offsets, size_t* replaced) {
    std::u32string out;
    // Each code point uses at least one byte, so this is enough for the whole result.
    out.reserve(text.size());
    if (offsets != nullptr) {
        offsets->clear();
    }
    size_t bad = 0;
    for (size_t at = 0; at < text.size();) {
        const Step step = Next(text, at);
        // A well-formed U+FFFD takes three bytes; a replacement of an ill-formed part fewer or other bytes.
        if (step.codePoint == REPLACEMENT && text.compare(at, 3, "\xEF\xBF\xBD") != 0) {
            ++bad;
        }
        out.push_back(step.codePoint);
        if (offsets != nullptr) {
            offsets->push_back(at);
        }
        at += step.length;
    }
    if (replaced != nullptr) {
        *replaced = bad;
    }
    return out;
}

void Utf8::Append(std::string& out, char32_t c) {
    // Surrogates and values past U+10FFFF have no UTF-8 form.
    if (c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) {
        c = REPLACEMENT;
    }
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // The lead byte carries the top bits: U+00E9 becomes C3 A9.
        out.push_back(static_cast<char>(0xc0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    }
}

std::string Utf8::Encode(std::u32string_view text) {
    std::string out;
    // A lower bound of one byte per code point; the string grows beyond it for text outside ASCII.
    out.reserve(text.size());
    for (const char32_t c : text) {
        Append(out, c);
    }
    return out;
}

// Equals the length of Decode's result, ill-formed parts included, without building it.
size_t Utf8::CountCodePoints(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size(); ++count) {
        at += Next(text, at).length;
    }
    return count;
}

}  // namespace Platform::Render
