// A program started as a child process of its own process group, its standard output and error sent to one
// file and, optionally, one socket of the parent handed to it as descriptor 3. The owner polls it for its end
// and reads how it ended with its CPU time and peak memory. A child still running when the object goes is
// killed and reaped, so none is ever left behind.
//
// Threading: for the thread that started it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// How a child ended.
struct ProcessExit {
    // The exit code, or -1 when a signal ended it.
    int code = -1;
    // The signal that ended it, 0 when it exited.
    int signal = 0;
    double cpuSeconds = 0;
    int64_t peakRssBytes = 0;

    bool Clean() const { return signal == 0 && code == 0; }
    // "exit 0", "exit 3", "signal 9 (Killed)".
    std::string Describe() const;
};

struct SpawnOptions {
    // args[0] is the program's path; PATH is not searched.
    std::vector<std::string> args;
    // The child's whole environment, "NAME=value" entries.
    std::vector<std::string> env;
    // Receives standard output and error, truncated first; empty: /dev/null.
    std::string outputFile;
    // A descriptor of the parent that the child gets as descriptor 3; -1: none.
    int passedFd = -1;
};

class SpawnedProcess {
  public:
    static constexpr int PASSED_FD = 3;

    // Nothing, with the reason in `error`, when the program cannot be started.
    static std::unique_ptr<SpawnedProcess> Start(const SpawnOptions& options, std::string& error);
    ~SpawnedProcess();
    SpawnedProcess(const SpawnedProcess&) = delete;
    SpawnedProcess& operator=(const SpawnedProcess&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running() const { return !exit_; }
    // Sends `signal` to the child's process group while it runs.
    void Signal(int signal) const;
    // Reaps the child when it has ended; its end from then on. Never blocks.
    const std::optional<ProcessExit>& Poll();
    // How it ended, as the last Poll found.
    const std::optional<ProcessExit>& LastExit() const { return exit_; }

    // The environment of this process as "NAME=value" entries.
    static std::vector<std::string> CurrentEnvironment();
    // The path of this process's own program; empty when the system does not say.
    static std::string CurrentExecutable();

    // Only Start makes one.
    class Key {
        friend class SpawnedProcess;
        Key() = default;
    };
    SpawnedProcess(Key, pid_t pid) : pid_(pid) {}

  private:
    pid_t pid_;
    std::optional<ProcessExit> exit_;
};

}  // namespace Platform
