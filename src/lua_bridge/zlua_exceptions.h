// The errors that the script bridge raises into host code: a script error surfacing from a call, and
// malformed bridge annotations (aliases, extension classes, marshal descriptions).
#pragma once

#include <exception>
#include <string>

#include "base/exceptions.h"

namespace ZLua {

// Base of the bridge's own exceptions: keeps the exception that caused this one, when there was one.
class ZLuaException : public System::Exception {
  public:
    explicit ZLuaException(const std::string& message) : System::Exception(message) {}
    ZLuaException(const std::string& message, std::exception_ptr inner)
        : System::Exception(message), inner_(std::move(inner)) {}
    const std::exception_ptr& InnerException() const { return inner_; }

  private:
    std::exception_ptr inner_;
};

// A script error that reached the host. The message is what the domain's error handler produced: the
// error text followed by the script's traceback. The host's own call stack at the throw is kept apart, in
// StackTrace(), as the log lines of the game host print message and stack trace separately.
class LuaScriptException : public ZLuaException {
  public:
    explicit LuaScriptException(const std::string& message);
    LuaScriptException(const std::string& message, std::exception_ptr inner);
    const char* TypeName() const noexcept override { return "ZLua.LuaScriptException"; }

    // The error text without the traceback.
    std::string ErrorText() const;
    // The script's traceback ("stack traceback:" and its lines), or empty when the error carried none.
    std::string LuaTraceback() const;
    // The host's frames at the point where the error surfaced, innermost first, one per line.
    const std::string& StackTrace() const { return stackTrace_; }

    // StackTrace() of a script exception, empty for any other exception.
    static std::string StackTraceOf(const std::exception& e);

  private:
    std::string stackTrace_;
};

class LuaAliasConfigurationException : public ZLuaException {
  public:
    using ZLuaException::ZLuaException;
    const char* TypeName() const noexcept override { return "ZLua.LuaAliasConfigurationException"; }
};

class LuaExtensionConfigurationException : public ZLuaException {
  public:
    using ZLuaException::ZLuaException;
    const char* TypeName() const noexcept override { return "ZLua.LuaExtensionConfigurationException"; }
};

class LuaMarshalAsConfigurationException : public ZLuaException {
  public:
    using ZLuaException::ZLuaException;
    const char* TypeName() const noexcept override { return "ZLua.LuaMarshalAsConfigurationException"; }
};

}  // namespace ZLua
