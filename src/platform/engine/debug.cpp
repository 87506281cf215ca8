/*
 * Sends each log entry to two places: a timestamped line on standard error, if the console is
 * enabled, and the LogMessageReceived event. The public functions only choose a severity and shape
 * the text; Write does the rest. The console switch is an atomic flag and the output is guarded by
 * a mutex, so entries from several threads do not mix within a line.
 */
#include "platform/engine/debug.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "base/printable_text.h"
#include "platform/engine/stack_trace.h"

namespace Platform {
namespace {

std::atomic<bool> g_consoleEnabled{true};
std::mutex g_consoleMutex;

std::string UtcStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm parts{};
    // gmtime_r fills the caller's struct instead of a shared buffer, which lets threads stamp
    // entries at the same time.
    gmtime_r(&seconds, &parts);
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 0 print as 2026-01.
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", parts.tm_year + 1900, parts.tm_mon + 1,
                       parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, millis);
}

// Entries of the other severities reach listeners with an empty stack trace.
bool CarriesStackTrace(LogType type) {
    return type == LogType::Error || type == LogType::Assert || type == LogType::Exception;
}

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "ERROR";
        case LogType::Assert:
            return "ASSERT";
        case LogType::Warning:
            return "WARN";
        case LogType::Log:
            return "INFO";
        case LogType::Exception:
            return "EXCEPTION";
    }
    // Reached only by a value cast from outside the enumerators.
    return "UNKNOWN";
}

Debug::LogEvent& Debug::LogMessageReceived() {
    static LogEvent event;
    return event;
}

void Debug::Write(LogType type, std::string_view message) {
    const std::string text(message);
    // Skip Write and its public caller so the trace starts where the entry was logged.
    const std::string stackTrace = CarriesStackTrace(type) ? FormatStackTrace(CaptureStackTrace(2)) : "";
    if (g_consoleEnabled.load(std::memory_order_relaxed)) {
        // Only the console line is escaped; listeners get the text as it was logged. The line is
        // built before the lock is taken, so the mutex is held just for the write.
        const std::string line =
            fmt::format("{} [{}] {}\n", UtcStamp(), LogTypeName(type), PrintableText::Escape(text));
        std::lock_guard lock(g_consoleMutex);
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    // Raised after the console lock has been released, so a listener may log without blocking on
    // that mutex. Its entry comes back through here, so a listener that logs on every entry would
    // never stop.
    LogMessageReceived().Invoke(text, stackTrace, type);
}

void Debug::Log(std::string_view message) {
    Write(LogType::Log, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(LogType::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogType::Error, message);
}
void Debug::LogAssertion(std::string_view message) {
    Write(LogType::Assert, message);
}

void Debug::LogException(const std::exception& exception) {
    Write(LogType::Exception, fmt::format("{}: {}", System::ExceptionTypeName(exception), exception.what()));
}

void Debug::LogException(std::string_view typeName, std::string_view message) {
    Write(LogType::Exception, fmt::format("{}: {}", typeName, message));
}

void Debug::SetConsoleEnabled(bool enabled) {
    g_consoleEnabled.store(enabled, std::memory_order_relaxed);
}
bool Debug::ConsoleEnabled() {
    return g_consoleEnabled.load(std::memory_order_relaxed);
}

}  // namespace Platform
