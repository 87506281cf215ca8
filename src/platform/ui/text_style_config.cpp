/*
 * Reads the JSON table of text styles into plain structs. Parse checks the outer document, then
 * gives each list entry to ReadStyle, which collects the fields through small typed readers. A
 * reader answers a missing or null field with a default and throws an EntryProblem for a value of
 * the wrong kind. Parse catches it per entry, so a bad field costs its whole style but not the
 * rest of the list; only a document without a usable list makes Parse fail.
 */
#include "platform/ui/text_style_config.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/json/json_reader.h"

namespace Platform::UI {
namespace {

using nlohmann::json;

// Why a style entry cannot be used: the place within the entry and what was wrong.
struct EntryProblem {
    // The path of the field within the entry, such as "outline.color"; empty when the entry itself
    // is wrong.
    std::string field;
    std::string what;
};

// A missing key and an explicit null both mean the fallback. A value of another kind, such as the
// string "2", is an error and is not converted.
float ReadFloat(const json& object, const char* key, float fallback) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return fallback;
    }
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
        throw EntryProblem{key, "expected a number"};
    }
    return it->get<float>();
}

bool ReadBool(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return false;
    }
    if (!it->is_boolean()) {
        throw EntryProblem{key, "expected true or false"};
    }
    return it->get<bool>();
}

std::string ReadText(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return {};
    }
    if (!it->is_string()) {
        throw EntryProblem{key, "expected a text"};
    }
    return it->get<std::string>();
}

// A colour as [r, g, b, a] (alpha optional), {"r": .., "g": .., "b": .., "a": ..} or "#RRGGBB[AA]".
Color ReadColor(const json& object, const char* key, Color fallback) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return fallback;
    }
    const json& value = *it;
    // Built once, because both the channel reader and the end of the function throw it: any shape
    // not accepted below falls through to that last throw.
    const EntryProblem bad{key, "expected a colour ([r, g, b, a], {\"r\": ..} or \"#RRGGBBAA\")"};
    // Channels are taken as they stand, without clamping to 0..1, so 255 stays 255.
    auto channel = [&bad](const json& v) {
        if (!v.is_number() || !std::isfinite(v.get<double>())) {
            throw bad;
        }
        return v.get<float>();
    };
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        return {channel(value[0]), channel(value[1]), channel(value[2]),
                value.size() == 4 ? channel(value[3]) : 1};
    }
    if (value.is_object()) {
        // Channels left out come from opaque black, not from the fallback: {"r": 1} is pure red
        // whatever the style's default was. Unknown keys are ignored.
        Color c{0, 0, 0, 1};
        for (const auto& [name, v] : value.items()) {
            if (name == "r") {
                c.r = channel(v);
            } else if (name == "g") {
                c.g = channel(v);
            } else if (name == "b") {
                c.b = channel(v);
            } else if (name == "a") {
                c.a = channel(v);
            }
        }
        return c;
    }
    if (value.is_string()) {
        const std::string hex = value.get<std::string>();
        // The size is 7 or 9 with the '#', and all that follows must be hex digits, so std::stoi
        // below cannot throw on a bad digit.
        if ((hex.size() == 7 || hex.size() == 9) && hex[0] == '#' &&
            hex.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            auto byte = [&hex](size_t at) {
                return static_cast<float>(std::stoi(hex.substr(at, 2), nullptr, 16)) / 255.0f;
            };
            // "#FF8000" reads FF, 80 and 00 at 1, 3 and 5, which gives 1, about 0.502 and 0; with
            // no fourth pair the alpha is 1.
            return {byte(1), byte(3), byte(5), hex.size() == 9 ? byte(7) : 1};
        }
    }
    throw bad;
}

const json* ReadObject(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return nullptr;
    }
    if (!it->is_object()) {
        throw EntryProblem{key, "expected an object or null"};
    }
    return &*it;
}

TextStyle ReadStyle(const json& entry) {
    TextStyle style;
    const auto id = entry.find("textId");
    if (id != entry.end() && !id->is_null()) {
        // The kind is tested first, so 3.0 is refused as a floating-point number. The range is
        // tested in 64 bits, before the narrowing to int below could change the id. An entry
        // without an id keeps 0, which names no style.
        if (!id->is_number_integer() || id->get<int64_t>() < INT32_MIN || id->get<int64_t>() > INT32_MAX) {
            throw EntryProblem{"textId", "expected a whole number"};
        }
        style.textId = id->get<int>();
    }
    style.desc = ReadText(entry, "desc");
    style.fontName = ReadText(entry, "fontName");
    style.color = ReadColor(entry, "color", style.color);
    style.useGradient = ReadBool(entry, "useGradient");
    style.gradientTop = ReadColor(entry, "gradientTop", style.gradientTop);
    style.gradientBottom = ReadColor(entry, "gradientBottom", style.gradientBottom);
    if (const json* outline = ReadObject(entry, "outline")) {
        try {
            // Filled apart and stored only when all its fields have been read. An empty object
            // still yields an outline, made of defaults, unlike null, which yields none.
            OutlineStyle o;
            o.px = ReadFloat(*outline, "px", 0);
            o.width = ReadFloat(*outline, "width", 0);
            o.dilate = ReadFloat(*outline, "dilate", 0);
            o.color = ReadColor(*outline, "color", o.color);
            style.outline = o;
        } catch (const EntryProblem& p) {
            // Puts the object's name before the field, so a bad colour inside is reported as
            // "outline.color" and not mistaken for the face colour.
            throw EntryProblem{"outline." + p.field, p.what};
        }
    }
    if (const json* underlay = ReadObject(entry, "underlay")) {
        try {
            UnderlayStyle u;
            u.color = ReadColor(*underlay, "color", u.color);
            u.offsetX = ReadFloat(*underlay, "offsetX", 0);
            u.offsetY = ReadFloat(*underlay, "offsetY", 0);
            u.softness = ReadFloat(*underlay, "softness", 0);
            u.dilate = ReadFloat(*underlay, "dilate", 0);
            style.underlay = u;
        } catch (const EntryProblem& p) {
            throw EntryProblem{"underlay." + p.field, p.what};
        }
    }
    return style;
}

}  // namespace

std::optional<TextStyleConfig> TextStyleConfig::Parse(std::string_view text, std::string_view source,
                                                      std::string* error,
                                                      std::vector<std::string>* problems) {
    const std::optional<json> document = Json::Parse(text, source);
    if (!document) {
        if (error != nullptr) {
            *error = fmt::format("{} is not JSON", source);
        }
        return std::nullopt;
    }
    const auto styles = document->is_object() ? document->find("styles") : document->end();
    if (!document->is_object() || styles == document->end() || !styles->is_array()) {
        if (error != nullptr) {
            *error = fmt::format("{} is not a text-style configuration (no \"styles\" list)", source);
        }
        return std::nullopt;
    }
    TextStyleConfig config;
    for (size_t i = 0; i < styles->size(); ++i) {
        const json& entry = (*styles)[i];
        // A null entry is skipped without a problem line, but it still counts in i, so reported
        // indices match positions in the file's list.
        if (entry.is_null()) {
            continue;
        }
        try {
            if (!entry.is_object()) {
                throw EntryProblem{"", "expected a style object"};
            }
            // ReadStyle throws before push_back is reached, so no half-read style enters the list.
            config.styles.push_back(ReadStyle(entry));
        } catch (const EntryProblem& p) {
            if (problems != nullptr) {
                // Gives "styles[3].outline.color: ..." for a field and "styles[3]: ..." when the
                // field is empty, without a stray dot.
                problems->push_back(
                    fmt::format("styles[{}]{}{}: {}", i, p.field.empty() ? "" : ".", p.field, p.what));
            }
        }
    }
    return config;
}

}  // namespace Platform::UI
