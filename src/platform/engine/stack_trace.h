// Capture of the current call stack for log entries: one frame per call, innermost first.
#pragma once

#include <string>
#include <vector>

namespace Platform {

struct StackFrame {
    std::string file;    // source file, empty when the build carries no line information
    std::string method;  // demangled function name, or the raw address when unknown
};

// Frames of the caller's stack, skipping `skip` frames above the caller.
std::vector<StackFrame> CaptureStackTrace(int skip = 0);

// The frames as text, one "method" line each, for the engine log's stack-trace field.
std::string FormatStackTrace(const std::vector<StackFrame>& frames);

}  // namespace Platform
