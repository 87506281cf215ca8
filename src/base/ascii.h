// Letter case as the shell ignores it: ASCII only and never by locale, so that file names, keys and header
// fields compare alike on every device. Bytes outside 'A'..'Z' are left as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Ascii {

constexpr char ToLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char ToUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoringCase(std::string_view text, std::string_view ending);
// The order of the lowered texts, bytes compared unsigned as std::string orders them; compares in place.
bool LessIgnoringCase(std::string_view a, std::string_view b);

// For ordered containers keyed by names whose letter case does not count.
struct IgnoreCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return LessIgnoringCase(a, b); }
};

// The hash of the lowered text, computed in place; with IgnoreCaseEqual, for hash maps keyed by names whose
// letter case does not count, looked up with any string_view without building a key.
struct IgnoreCaseHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const;
};
struct IgnoreCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return EqualsIgnoringCase(a, b); }
};

}  // namespace Ascii
