/*
 * Runs every GString operation on one static string that each handle reaches through Sb(). Rent
 * empties that string, the Append overloads and Replace edit it in place and return another handle
 * for chaining, and ToString copies the text out and empties it again. The fixed Build overloads
 * are that same chain for two to four pieces.
 */
#include "util/g_string.h"

#include "base/composite_format.h"
#include "base/exceptions.h"

namespace Framework {
namespace {

constexpr size_t INITIAL_CAPACITY = 256;

void CheckIndex(int index, size_t length) {
    // Index 0 on an empty builder throws too, because 0 >= 0.
    if (index < 0 || static_cast<size_t>(index) >= length) {
        throw System::ArgumentOutOfRangeException(
            "Index was out of range. Must be non-negative and less than the size of the collection. "
            "(Parameter 'index')");
    }
}

}  // namespace

std::string& GString::Sb() {
    static std::string sb = [] {
        std::string text;
        text.reserve(INITIAL_CAPACITY);
        return text;
    }();
    return sb;
}

GString GString::Rent() {
    Sb().clear();
    return GString();
}

GString GString::Append(std::string_view value) {
    Sb().append(value);
    return *this;
}

GString GString::Append(const char* value) {
    if (value != nullptr) {
        Sb().append(value);
    }
    return *this;
}

GString GString::Append(char value) {
    Sb().push_back(value);
    return *this;
}

GString GString::Append(int32_t value) {
    fmt::format_to(std::back_inserter(Sb()), "{}", value);
    return *this;
}

GString GString::Append(int64_t value) {
    fmt::format_to(std::back_inserter(Sb()), "{}", value);
    return *this;
}

GString GString::Append(float value) {
    // Any temporary that TextForm returns lives until the end of this statement, so the view stays
    // valid while Append copies it.
    return Append(std::string_view(TextForm(value)));
}

GString GString::Append(double value) {
    return Append(std::string_view(TextForm(value)));
}

GString GString::Append(bool value) {
    return Append(std::string_view(TextForm(value)));
}

GString GString::Replace(std::string_view oldValue, std::string_view newValue) {
    if (oldValue.empty()) {
        throw System::ArgumentException("String cannot be of zero length. (Parameter 'oldValue')");
    }
    std::string& sb = Sb();
    for (size_t pos = sb.find(oldValue); pos != std::string::npos; pos = sb.find(oldValue, pos)) {
        sb.replace(pos, oldValue.size(), newValue);
        // Steps past the inserted text so that it is not searched again: replacing "a" with "aa"
        // in "aba" gives "aabaa" and ends, where rescanning would loop forever.
        pos += newValue.size();
    }
    return *this;
}

GString GString::Clear() {
    Sb().clear();
    return *this;
}

int GString::Length() const {
    return static_cast<int>(Sb().size());
}

char GString::Get(int index) const {
    CheckIndex(index, Sb().size());
    return Sb()[static_cast<size_t>(index)];
}

void GString::Set(int index, char value) {
    CheckIndex(index, Sb().size());
    Sb()[static_cast<size_t>(index)] = value;
}

std::string GString::ToString() {
    std::string& sb = Sb();
    // Copied, not moved, so that the builder keeps its buffer for the next build.
    std::string result = sb;
    sb.clear();
    return result;
}

std::string GString::Build(std::string_view a, std::string_view b) {
    // Arguments are evaluated before Rent clears the builder, so a nested Build has already
    // finished into its own string.
    return Rent().Append(a).Append(b).ToString();
}

std::string GString::Build(std::string_view a, std::string_view b, std::string_view c) {
    return Rent().Append(a).Append(b).Append(c).ToString();
}

std::string GString::Build(std::string_view a, std::string_view b, std::string_view c, std::string_view d) {
    return Rent().Append(a).Append(b).Append(c).Append(d).ToString();
}

}  // namespace Framework
