// The shell's and the scripts' one way to write diagnostics: a static facade over the engine log at info
// and error level, with composite formatting ("{0}") applied only when arguments are given.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "base/composite_format.h"

namespace Framework {

namespace detail {

// Argument lists that already are the run-time form (or its null), so the variadic overloads must not
// wrap them into a one-element list.
template <typename T>
concept RuntimeArgList = std::same_as<std::decay_t<T>, std::nullptr_t> ||
                         std::same_as<std::decay_t<T>, FormatArgs> || std::same_as < std::decay_t<T>,
const FormatArgs* > || std::same_as<std::decay_t<T>, FormatArgs*>;

template <typename... Args>
concept CompileTimeArgs = sizeof...(Args) > 0 && !(sizeof...(Args) == 1 && (RuntimeArgList<Args> && ...));

}  // namespace detail

// Safe from any thread: the logging path reads no shared mutable state and the engine log is thread-safe.
// The context fields are plain data for the scripts and the boot states; nothing here reads them back.
class Logger {
  public:
    Logger() = delete;

    // Context the scripts and the "StartGame" state fill in.
    static inline std::string clientVerstion;
    static inline std::string loginUid;
    static inline std::string localIP;
    static inline std::string platName;
    static inline std::string sceneName = "Boot";
    static inline std::string platChannel = "outnet";
    static inline std::string DEBUG_BUILD_VER = "rs-dev";
    // Set when the player unlocks the in-game debug console.
    static inline bool OpenLog = false;

    // Info level. A null or empty list writes the text untouched; a mismatched format throws
    // System::FormatException to the caller.
    static void Log(std::string_view s, const FormatArgs* p);
    static void Log(std::string_view s, const FormatArgs& p) { Log(s, &p); }
    template <typename... Args>
    requires detail::CompileTimeArgs<Args...>
    static void Log(std::string_view s, Args&&... p) {
        WriteInfo(CompositeFormat(s, std::forward<Args>(p)...));
    }
    // Any value: its text form, never formatted.
    template <typename T>
    static void Log(const T& o) {
        WriteInfo(TextOf(o));
    }

    static void LogWhenDebug(std::string_view /*s*/, const FormatArgs* /*p*/ = nullptr) {}
    template <typename... Args>
    requires detail::CompileTimeArgs<Args...>
    static void LogWhenDebug(std::string_view /*s*/, Args&&... /*p*/) {}

    // Error level. The text-only form never formats, so it cannot throw on braces.
    static void LogError(std::string_view s);
    static void LogError(std::string_view s, const FormatArgs* p);
    static void LogError(std::string_view s, const FormatArgs& p) { LogError(s, &p); }
    template <typename... Args>
    requires detail::CompileTimeArgs<Args...>
    static void LogError(std::string_view s, Args&&... p) {
        WriteError(CompositeFormat(s, std::forward<Args>(p)...));
    }

    // Logs "Assert failed! Message:\n" + the formatted text at error level when `condition` is false.
    static void Assert(bool condition, std::string_view s, const FormatArgs* p = nullptr);
    static void Assert(bool condition, std::string_view s, const FormatArgs& p) { Assert(condition, s, &p); }
    template <typename... Args>
    requires detail::CompileTimeArgs<Args...>
    static void Assert(bool condition, std::string_view s, Args&&... p) {
        if (condition) {
            return;
        }
        WriteError(CompositeFormat(AssertMessage(s), std::forward<Args>(p)...));
    }

    // There is no log server; kept so scripts that call it keep working.
    static void LogToServer(std::string_view /*msg*/) {}
    static void Watch() {}

    // Logs `str`, then one "<file> <method>" line per frame of the current call stack, at error level.
    static void LogStackTrace(std::string_view str);

    static int64_t useTime() { return 0; }
    // The used heap size in whole megabytes, e.g. "12 mb".
    static std::string useMemory();

  private:
    static void WriteInfo(std::string_view text);
    static void WriteError(std::string_view text);
    static std::string AssertMessage(std::string_view s);

    template <typename T>
    static std::string TextOf(const T& o) {
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
            return {};
        } else if constexpr (std::is_pointer_v<T> && std::is_convertible_v<T, const char*>) {
            return o == nullptr ? std::string() : std::string(o);
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(o));
        } else if constexpr (std::is_same_v<T, bool> || std::is_floating_point_v<T> ||
                             std::is_same_v<T, FormatValue>) {
            return TextForm(o);
        } else {
            return fmt::format("{}", o);
        }
    }
};

}  // namespace Framework
