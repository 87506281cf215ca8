// The error kinds that the shell throws for misuse, named as the scripts and logs know them.
#pragma once

#include <stdexcept>
#include <string>

namespace System {

// Base of the shell's exceptions: carries the type's full name so that logs and scripts can report it.
class Exception : public std::runtime_error {
  public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    virtual const char* TypeName() const noexcept { return "System.Exception"; }
    std::string Message() const { return what(); }
};

class ArgumentException : public Exception {
  public:
    using Exception::Exception;
    const char* TypeName() const noexcept override { return "System.ArgumentException"; }
};

class ArgumentNullException : public ArgumentException {
  public:
    using ArgumentException::ArgumentException;
    const char* TypeName() const noexcept override { return "System.ArgumentNullException"; }
};

class ArgumentOutOfRangeException : public ArgumentException {
  public:
    using ArgumentException::ArgumentException;
    const char* TypeName() const noexcept override { return "System.ArgumentOutOfRangeException"; }
};

class InvalidOperationException : public Exception {
  public:
    using Exception::Exception;
    const char* TypeName() const noexcept override { return "System.InvalidOperationException"; }
};

class InvalidCastException : public Exception {
  public:
    using Exception::Exception;
    const char* TypeName() const noexcept override { return "System.InvalidCastException"; }
};

class FormatException : public Exception {
  public:
    using Exception::Exception;
    const char* TypeName() const noexcept override { return "System.FormatException"; }
};

class NullReferenceException : public Exception {
  public:
    using Exception::Exception;
    const char* TypeName() const noexcept override { return "System.NullReferenceException"; }
};

class NotSupportedException : public Exception {
  public:
    using Exception::Exception;
    const char* TypeName() const noexcept override { return "System.NotSupportedException"; }
};

class IOException : public Exception {
  public:
    using Exception::Exception;
    const char* TypeName() const noexcept override { return "System.IO.IOException"; }
};

// Full type name of any caught exception, for log lines.
const char* ExceptionTypeName(const std::exception& e) noexcept;

}  // namespace System
