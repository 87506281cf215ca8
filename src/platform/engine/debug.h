// The engine's log. Every entry goes to the console sink (when enabled) and raises LogMessageReceived on
// the calling thread; both are safe from any thread.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/engine/event.h"

namespace Platform {

// Severities with the engine's numeric values.
enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

class Debug {
  public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogAssertion(std::string_view message);
    // Logs "<type name>: <message>" at exception severity.
    static void LogException(const std::exception& exception);
    static void LogException(std::string_view typeName, std::string_view message);

    static void Write(LogType type, std::string_view message);

    // Raised for every entry: message, stack trace, severity.
    using LogEvent = Event<const std::string&, const std::string&, LogType>;
    static LogEvent& LogMessageReceived();

    // The console sink writes "<UTC time> [<LEVEL>] <message>" lines to standard error.
    static void SetConsoleEnabled(bool enabled);
    static bool ConsoleEnabled();
};

}  // namespace Platform
