// Composite formatting ("{0} of {1}") for the shell's log and text helpers. Formatting happens only when
// arguments are given, so a message without arguments may contain braces freely.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <fmt/format.h>

namespace Framework {

// One argument of a run-time argument list (from scripts): nothing, bool, integer, number or text.
using FormatValue = std::variant<std::monostate, bool, int64_t, double, std::string>;
using FormatArgs = std::vector<FormatValue>;

// Default text form of a value, as the shell shows it everywhere: bools as "True"/"False",
// numbers in their shortest round-trip form, nothing as the empty text.
std::string TextForm(const FormatValue& value);
inline std::string TextForm(bool value) {
    return value ? "True" : "False";
}
inline std::string TextForm(float value) {
    return fmt::format("{}", value);
}
inline std::string TextForm(double value) {
    return fmt::format("{}", value);
}

// Formats `format` with a run-time argument list; a null or empty list returns the text untouched.
// Throws System::FormatException when the text does not match its arguments.
std::string CompositeFormat(std::string_view format, const FormatArgs* args);
inline std::string CompositeFormat(std::string_view format, const FormatArgs& args) {
    return CompositeFormat(format, &args);
}

namespace detail {
template <typename T>
FormatValue ToFormatValue(T&& value) {
    using V = std::decay_t<T>;
    if constexpr (std::is_same_v<V, bool>) {
        return value;
    } else if constexpr (std::is_integral_v<V>) {
        return static_cast<int64_t>(value);
    } else if constexpr (std::is_floating_point_v<V>) {
        return static_cast<double>(value);
    } else if constexpr (std::is_same_v<V, std::nullptr_t>) {
        return std::monostate{};
    } else if constexpr (std::is_convertible_v<V, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        return fmt::format("{}", value);
    }
}
}  // namespace detail

// Compile-time argument form: `CompositeFormat("{0} + {1}", a, b)`; without arguments, no formatting.
template <typename... Args>
std::string CompositeFormat(std::string_view format, Args&&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return std::string(format);
    } else {
        const FormatArgs list{detail::ToFormatValue(std::forward<Args>(args))...};
        return CompositeFormat(format, &list);
    }
}

}  // namespace Framework
