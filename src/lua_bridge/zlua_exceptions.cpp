/*
 * Records the host's call stack while a script error is being constructed, and cuts the combined
 * message into error text and traceback on demand. Both cuts look for the first marker, so they
 * agree on where the traceback starts.
 */
#include "lua_bridge/zlua_exceptions.h"

#include "platform/engine/stack_trace.h"

namespace ZLua {
namespace {

constexpr std::string_view TracebackMarker = "stack traceback:";

std::string HostStackTrace() {
    // Skips this helper and the exception's constructor.
    return Platform::FormatStackTrace(Platform::CaptureStackTrace(2));
}

}  // namespace

LuaScriptException::LuaScriptException(const std::string& message)
    : ZLuaException(message), stackTrace_(HostStackTrace()) {}

LuaScriptException::LuaScriptException(const std::string& message, std::exception_ptr inner)
    : ZLuaException(message, std::move(inner)), stackTrace_(HostStackTrace()) {}

std::string LuaScriptException::ErrorText() const {
    const std::string message = what();
    const size_t at = message.find(TracebackMarker);
    if (at == std::string::npos) {
        return message;
    }
    // Drops the one newline before the marker: in "boom\nstack traceback:" the marker is at 5, so
    // end is 4 and the result is "boom".
    const size_t end = (at > 0 && message[at - 1] == '\n') ? at - 1 : at;
    return message.substr(0, end);
}

std::string LuaScriptException::LuaTraceback() const {
    const std::string message = what();
    const size_t at = message.find(TracebackMarker);
    return at == std::string::npos ? std::string() : message.substr(at);
}

std::string LuaScriptException::StackTraceOf(const std::exception& e) {
    const auto* script = dynamic_cast<const LuaScriptException*>(&e);
    return script != nullptr ? script->StackTrace() : std::string();
}

}  // namespace ZLua
