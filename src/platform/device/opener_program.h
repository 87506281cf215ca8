// Runs a helper program with one argument, directly (never through a shell), without waiting for it:
// a background thread reaps it and reports its exit status.
#pragma once

#include <future>
#include <string>

namespace Platform {

class OpenerProgram {
  public:
    OpenerProgram() = delete;

    // Starts `program` with argv = {program, argument}, standard input from /dev/null. Throws
    // System::IOException when it cannot start. The future gives the exit status (128 + the signal number
    // when a signal ended it); a non-zero status is logged as a warning.
    static std::shared_future<int> Launch(const std::string& program, const std::string& argument);
};

}  // namespace Platform
