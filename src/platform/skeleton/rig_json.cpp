/*
 * Reads typed values out of a JSON object and refuses wrong kinds by throwing. The readers fetch
 * their field through Member, which tells an absent key from a present one, and then check the
 * value's kind. Absent fields give a fallback or default, while malformed ones end in Fail with a
 * path such as "place/key". Numbers, colour channels and curve points all pass through
 * FiniteNumber.
 */
#include "platform/skeleton/rig_json.h"

#include <cmath>

#include <fmt/format.h>

namespace Platform::Rigs {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

Color HexColor(const std::string& text, const std::string& place) {
    if (text.size() != 8 && text.size() != 6) {
        RigJson::Fail(place, "is not a colour \"rrggbbaa\"");
    }
    // Six digits fill three channels and leave alpha at 1: "ff8000" gives 1, 128/255 (about
    // 0.502), 0 and 1.
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        const int hi = HexDigit(text[i * 2]);
        const int lo = HexDigit(text[i * 2 + 1]);
        if (hi < 0 || lo < 0) {
            RigJson::Fail(place, "is not a colour \"rrggbbaa\"");
        }
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

float FiniteNumber(const nlohmann::json& value, const std::string& place) {
    if (!value.is_number()) {
        RigJson::Fail(place, "is not a number");
    }
    const double d = value.get<double>();
    // Checked as a double, before the cast: the largest float is about 3.4e38, and converting a
    // value beyond the range of float is undefined.
    if (!std::isfinite(d) || std::abs(d) > 3.0e38) {
        RigJson::Fail(place, "is out of range");
    }
    return static_cast<float>(d);
}

}  // namespace

void RigJson::Fail(const std::string& place, std::string_view what) {
    // Error does not derive from std::exception, so a caller has to catch RigJson::Error by its
    // own type.
    throw Error{fmt::format("{} {}", place, what)};
}

const nlohmann::json* RigJson::Member(const nlohmann::json& object, std::string_view key,
                                      const std::string& place) {
    if (!object.is_object()) {
        Fail(place, "is not an object");
    }
    // The result points into the document, which must outlive it. A key whose value is null counts
    // as present, so Number refuses it instead of using the fallback.
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

float RigJson::Number(const nlohmann::json& object, std::string_view key, float fallback,
                      const std::string& place) {
    const nlohmann::json* value = Member(object, key, place);
    return value == nullptr ? fallback : FiniteNumber(*value, fmt::format("{}/{}", place, key));
}

double RigJson::Time(const nlohmann::json& object, const std::string& place) {
    // A missing time reads as 0. The value goes through float, so 0.1 comes back as about
    // 0.100000001.
    const float t = Number(object, "time", 0, place);
    if (t < 0) {
        Fail(place + "/time", "is negative");
    }
    return t;
}

std::string RigJson::Text(const nlohmann::json& object, std::string_view key, const std::string& place) {
    const nlohmann::json* value = Member(object, key, place);
    // Absent, null and "" all give an empty text, so callers cannot tell them apart.
    if (value == nullptr || value->is_null()) {
        return {};
    }
    if (!value->is_string()) {
        Fail(fmt::format("{}/{}", place, key), "is not a text");
    }
    return value->get<std::string>();
}

Color RigJson::ColorOf(const nlohmann::json& object, std::string_view key, Color fallback,
                       const std::string& place) {
    const nlohmann::json* value = Member(object, key, place);
    if (value == nullptr) {
        return fallback;
    }
    const std::string at = fmt::format("{}/{}", place, key);
    if (value->is_string()) {
        return HexColor(value->get<std::string>(), at);
    }
    if (!value->is_array() || value->size() < 3 || value->size() > 4) {
        Fail(at, "is not a colour [r, g, b, a]");
    }
    // Three entries leave alpha at 1. Unlike hex colours, which stay within 0 to 1, array channels
    // are not clamped: [2, 0, 0] keeps its 2.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < value->size(); ++i) {
        c[i] = FiniteNumber((*value)[i], fmt::format("{}/{}", at, i));
    }
    return {c[0], c[1], c[2], c[3]};
}

RigCurve RigJson::Curve(const nlohmann::json& object, const std::string& place) {
    const nlohmann::json* value = Member(object, "curve", place);
    if (value == nullptr || (value->is_string() && *value == "linear")) {
        return RigCurve::Linear();
    }
    if (value->is_string() && *value == "stepped") {
        return RigCurve::Stepped();
    }
    if (value->is_array() && value->size() == 4) {
        const std::string at = place + "/curve";
        return RigCurve::Bezier(FiniteNumber((*value)[0], at), FiniteNumber((*value)[1], at),
                                FiniteNumber((*value)[2], at), FiniteNumber((*value)[3], at));
    }
    // Fail never returns, so this path needs no return value.
    Fail(place + "/curve", "is not \"linear\", \"stepped\" or four numbers");
}

const nlohmann::json& RigJson::ObjectAt(const nlohmann::json& value, const std::string& place) {
    if (!value.is_object()) {
        Fail(place, "is not an object");
    }
    return value;
}

const nlohmann::json& RigJson::ArrayAt(const nlohmann::json& value, const std::string& place) {
    if (!value.is_array()) {
        Fail(place, "is not an array");
    }
    return value;
}

}  // namespace Platform::Rigs
