// A program a test talks to on its standard input (reelshell --console, reelshell attach): its output (stdout
// and stderr) goes to a file the test reads while it runs. Killed and reaped at the latest by the destructor.
// For the thread that created it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace AppTest {

class InteractiveChild {
  public:
    // args[0] is the program's path. Throws std::runtime_error when it cannot start.
    InteractiveChild(std::vector<std::string> args, std::filesystem::path outputFile);
    ~InteractiveChild();
    InteractiveChild(const InteractiveChild&) = delete;
    InteractiveChild& operator=(const InteractiveChild&) = delete;

    void Write(const std::string& text);
    void CloseInput();
    void Signal(int signal);
    std::string Output() const;
    // Real process I/O has no clock to step: waits, checking often, until the output holds `fragment`.
    bool WaitForOutput(const std::string& fragment, std::chrono::milliseconds limit) const;
    // The exit code, or 128 + the signal; nothing when still running after `limit`.
    std::optional<int> Wait(std::chrono::milliseconds limit);

  private:
    std::filesystem::path outputFile_;
    pid_t pid_ = -1;
    int input_ = -1;
    std::optional<int> status_;
};

}  // namespace AppTest
