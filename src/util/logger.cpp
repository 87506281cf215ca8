#include "util/logger.h"

#include <malloc.h>

#include "base/byte_units.h"
#include "platform/engine/debug.h"
#include "platform/engine/stack_trace.h"

namespace Framework {

void Logger::Log(std::string_view s, const FormatArgs* p) {
    WriteInfo(CompositeFormat(s, p));
}

void Logger::LogError(std::string_view s) {
    WriteError(s);
}

void Logger::LogError(std::string_view s, const FormatArgs* p) {
    WriteError(CompositeFormat(s, p));
}

void Logger::Assert(bool condition, std::string_view s, const FormatArgs* p) {
    if (condition) {
        return;
    }
    // The prefix holds no braces, so joining it before formatting leaves the caller's placeholders
    // intact.
    WriteError(CompositeFormat(AssertMessage(s), p));
}

void Logger::LogStackTrace(std::string_view str) {
    std::string text(str);
    text += "\r\n";
    for (const Platform::StackFrame& frame : Platform::CaptureStackTrace()) {
        text += CompositeFormat("{0} {1}\r\n", frame.file, frame.method);
    }
    // The text-only form is needed here: braces in a method name must not be read as placeholders.
    LogError(text);
}

std::string Logger::useMemory() {
    // Large blocks (most of a big script heap) are mapped by themselves and counted apart from the arena's.
    const struct mallinfo2 info = mallinfo2();
    return fmt::format("{} mb", (info.uordblks + info.hblkhd) / BYTES_PER_MB);
}

void Logger::WriteInfo(std::string_view text) {
    Platform::Debug::Log(text);
}

void Logger::WriteError(std::string_view text) {
    Platform::Debug::LogError(text);
}

std::string Logger::AssertMessage(std::string_view s) {
    std::string message = "Assert failed! Message:\n";
    message += s;
    return message;
}

}  // namespace Framework
