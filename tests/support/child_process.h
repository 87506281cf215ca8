// A program that a test starts (reelpack, reelshell, nginx): its stdout and stderr go to one file, and it is
// stopped and reaped by its owner at the latest in the destructor, so no test leaves a process behind.
//
//   TestSupport::ChildProcess child({.args = {program, "--quiet"}, .outputFile = dir / "out.txt"});
//   const std::optional<int> status = child.Wait(std::chrono::seconds(30));  // nothing: still running
//
// Threading: for the thread that created it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

class ChildProcess {
  public:
    struct Options {
        // args[0] is the program's path; no search of PATH.
        std::vector<std::string> args;
        // "NAME=value" entries that replace or extend the test's own environment.
        std::vector<std::string> env;
        // Receives stdout and stderr; empty: /dev/null.
        std::filesystem::path outputFile;
    };

    // Throws std::runtime_error when the program cannot be started.
    explicit ChildProcess(Options options);
    // Kills (SIGKILL) a child that is still running and reaps it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    bool IsRunning();
    void Signal(int signal);
    // The exit code, or 128 + the signal that ended it; nothing when it still runs after `limit`.
    std::optional<int> Wait(std::chrono::milliseconds limit);
    // Everything it wrote so far.
    std::string Output() const;

    // Runs a program to its end; throws when it does not end within `limit` (the child is killed).
    static int Run(Options options, std::chrono::milliseconds limit);

  private:
    bool Reap(int flags);

    Options options_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace TestSupport
