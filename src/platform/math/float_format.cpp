#include "platform/math/float_format.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "base/exceptions.h"

namespace Platform {
namespace {

// Precisions above this are refused rather than producing pages of digits.
constexpr int MAX_PRECISION = 99;
// A float's exact decimal expansion never has more fractional digits than this.
constexpr int EXACT_FLOAT_DECIMALS = 150;

[[noreturn]] void ThrowBadFormat(std::string_view format) {
    throw System::FormatException(fmt::format("Format specifier '{}' was invalid.", format));
}

// The precision that follows the format letter; -1 when there is none.
int ParsePrecision(std::string_view format) {
    const std::string_view digits = format.substr(1);
    if (digits.empty()) {
        return -1;
    }
    int precision = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), precision);
    if (error != std::errc{} || end != digits.data() + digits.size() || precision < 0 ||
        precision > MAX_PRECISION) {
        ThrowBadFormat(format);
    }
    return precision;
}

std::string NonFiniteText(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    return value < 0 ? "-Infinity" : "Infinity";
}

// Fixed-point text rounded half away from zero (3.125 -> "3.13"), as number texts are rounded for people;
// the exact expansion is rounded by hand since the formatter rounds ties to even.
std::string Fixed(float value, int decimals) {
    std::string text = fmt::format("{:.{}f}", static_cast<double>(value), EXACT_FLOAT_DECIMALS);
    const size_t point = text.find('.');
    const size_t cut = point + 1 + static_cast<size_t>(decimals);
    const bool roundUp = text[cut] >= '5';
    text.resize(decimals == 0 ? point : cut);
    if (!roundUp) {
        return text;
    }
    size_t i = text.size();
    while (i > 0) {
        --i;
        if (text[i] == '.') {
            continue;
        }
        if (text[i] == '-') {
            break;
        }
        if (text[i] != '9') {
            ++text[i];
            return text;
        }
        text[i] = '0';
    }
    // Every digit carried over: one more digit in front, after the sign if there is one.
    text.insert(text.front() == '-' ? 1 : 0, "1");
    return text;
}

std::string UpperExponent(std::string text) {
    for (char& c : text) {
        if (c == 'e') {
            c = 'E';
        }
    }
    return text;
}

}  // namespace

std::string FormatFloat(float value, std::string_view format, int defaultDecimals) {
    const char letter =
        format.empty() ? 'F' : static_cast<char>(std::toupper(static_cast<unsigned char>(format.front())));
    if (letter != 'F' && letter != 'G') {
        ThrowBadFormat(format);
    }
    const int precision = format.empty() ? defaultDecimals : ParsePrecision(format);
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    if (letter == 'F') {
        return Fixed(value, precision < 0 ? 2 : precision);
    }
    if (precision <= 0) {
        return UpperExponent(fmt::format("{}", value));
    }
    return UpperExponent(fmt::format("{:.{}g}", value, precision));
}

}  // namespace Platform
