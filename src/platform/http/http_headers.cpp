/*
 * Keeps the fields in one vector in the order they were added and finds them by scanning it, so
 * lookups see repeated fields in that order.
 */
#include "platform/http/http_headers.h"

#include <algorithm>
#include <cctype>

#include "base/ascii.h"

namespace Platform {

bool HttpHeaders::NamesEqual(std::string_view a, std::string_view b) {
    return Ascii::EqualsIgnoringCase(a, b);
}

void HttpHeaders::Add(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
}

// Removing first means the new field goes to the end of the list, not into the old one's place.
void HttpHeaders::Set(const std::string& name, std::string value) {
    Remove(name);
    Add(name, std::move(value));
}

void HttpHeaders::Remove(std::string_view name) {
    std::erase_if(fields_, [&](const Field& field) { return NamesEqual(field.first, name); });
}

std::optional<std::string> HttpHeaders::Get(std::string_view name) const {
    for (const auto& [key, value] : fields_) {
        if (NamesEqual(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<std::string> HttpHeaders::GetJoined(std::string_view name) const {
    std::optional<std::string> out;
    for (const auto& [key, value] : fields_) {
        if (!NamesEqual(key, name)) {
            continue;
        }
        // The optional, not its text, marks the first match, so an empty first value followed by
        // "b" gives ", b".
        if (out) {
            *out += ", " + value;
        } else {
            out = value;
        }
    }
    return out;
}

}  // namespace Platform
