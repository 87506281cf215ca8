/*
 * Records the return addresses of the current call stack and turns each into a readable function
 * name. Only the method of a frame is filled in; its file stays empty. FormatStackTrace then joins
 * the names, one per line.
 */
#include "platform/engine/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <array>
#include <cstdlib>
#include <memory>

#include <fmt/format.h>

namespace Platform {
namespace {

std::string Demangle(const char* name) {
    int status = 0;
    // The demangler allocates its result with malloc, so it has to be released with free and not
    // delete.
    std::unique_ptr<char, decltype(&std::free)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                    &std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

}  // namespace

std::vector<StackFrame> CaptureStackTrace(int skip) {
    // Holds at most 48 addresses, this function's own included; deeper stacks lose their outermost
    // calls. With skip = 2 the loop starts at 3, so at most 45 frames are returned.
    std::array<void*, 48> addresses{};
    const int count = backtrace(addresses.data(), static_cast<int>(addresses.size()));
    std::vector<StackFrame> frames;
    // Frame 0 is this function itself.
    for (int i = 1 + skip; i < count; ++i) {
        Dl_info info{};
        StackFrame frame;
        // dladdr can succeed by finding the module while no symbol matches, which leaves dli_sname
        // null; such a frame shows its address instead.
        if (dladdr(addresses[i], &info) != 0 && info.dli_sname != nullptr) {
            frame.method = Demangle(info.dli_sname);
        } else {
            frame.method = fmt::format("{}", addresses[i]);
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::string FormatStackTrace(const std::vector<StackFrame>& frames) {
    std::string text;
    for (const StackFrame& frame : frames) {
        text += frame.method;
        text += '\n';
    }
    return text;
}

}  // namespace Platform
