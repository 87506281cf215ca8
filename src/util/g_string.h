// Builds short strings (asset paths, cache file names, queries) on one process-wide builder, so a build
// allocates nothing but its result. A GString is a stateless handle: every copy works on that builder.
//
// Main thread only. The builder is shared and unsynchronised, and Rent (or Build) discards whatever another
// caller was building, so finish with ToString before anything else may use GString.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

namespace Framework {

namespace detail {

// Types that one of GString's fixed Append overloads takes as they are; everything else is formatted.
template <typename T>
concept GStringFixedAppend = std::is_convertible_v<const T&, std::string_view> ||
    std::same_as<T, std::nullptr_t> || std::same_as<T, char> || std::same_as<T, int32_t> ||
    std::same_as<T, int64_t> || std::same_as<T, float> || std::same_as<T, double> || std::same_as<T, bool>;

}  // namespace detail

class GString {
  public:
    // Clears the builder and hands out a handle to it.
    static GString Rent();

    GString Append(std::string_view value);
    // A null text appends nothing.
    GString Append(const char* value);
    GString Append(std::nullptr_t) { return *this; }
    GString Append(char value);
    GString Append(int32_t value);
    GString Append(int64_t value);
    GString Append(float value);
    GString Append(double value);
    // "True" or "False".
    GString Append(bool value);
    // Any other value, in its fmt text form.
    template <typename T>
    requires(!detail::GStringFixedAppend<T>) GString Append(const T& value) {
        fmt::format_to(std::back_inserter(Sb()), "{}", value);
        return *this;
    }

    // Replaces every occurrence; throws System::ArgumentException when oldValue is empty.
    GString Replace(std::string_view oldValue, std::string_view newValue);
    GString Clear();

    int Length() const;
    // Throw System::ArgumentOutOfRangeException outside [0, Length).
    char Get(int index) const;
    void Set(int index, char value);

    // The content; the builder is cleared afterwards and keeps its capacity.
    std::string ToString();

    static std::string Build(std::string_view a, std::string_view b);
    static std::string Build(std::string_view a, std::string_view b, std::string_view c);
    static std::string Build(std::string_view a, std::string_view b, std::string_view c, std::string_view d);
    template <typename... Args>
    static std::string Build(const Args&... args) {
        GString builder = Rent();
        (builder.Append(args), ...);
        return builder.ToString();
    }

  private:
    GString() = default;

    // The single builder, reserved once when first used and never replaced.
    static std::string& Sb();
};

}  // namespace Framework
