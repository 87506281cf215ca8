/*
 * Starts a program with its standard input on a pipe and its output in a file, then lets a test
 * drive it by polling. The constructor forks and keeps the pipe's write end; WaitForOutput rereads
 * the whole file until a fragment appears, and Wait reaps the child. Once `status_` is set the
 * process id is no longer used, since the system may give it to another process.
 */
#include "interactive_child_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

#include "support/temp_dir.h"

namespace AppTest {
namespace {

constexpr std::chrono::milliseconds POLL_INTERVAL{2};

}  // namespace

InteractiveChild::InteractiveChild(std::vector<std::string> args, std::filesystem::path outputFile)
    : outputFile_(std::move(outputFile)) {
    // A child that ended early must fail the test's next write, not end the test program.
    signal(SIGPIPE, SIG_IGN);
    int ends[2];
    // Close-on-exec keeps the child from holding its own copy of the write end, so CloseInput
    // really gives it end of file. The copies made by dup2 do not carry the flag.
    if (args.empty() || pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("InteractiveChild: cannot start");
    }
    const int output = open(outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(ends[0], STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and buffers inherited from
        // the test program, and Wait reports 127.
        _exit(127);
    }
    close(ends[0]);
    close(output);
    input_ = ends[1];
    if (pid_ < 0) {
        throw std::runtime_error("InteractiveChild: fork failed");
    }
}

InteractiveChild::~InteractiveChild() {
    CloseInput();
    if (!status_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void InteractiveChild::Write(const std::string& text) {
    if (input_ >= 0) {
        const ssize_t written = write(input_, text.data(), text.size());
        (void)written;
    }
}

void InteractiveChild::CloseInput() {
    if (input_ >= 0) {
        close(input_);
        input_ = -1;
    }
}

void InteractiveChild::Signal(int signal) {
    if (!status_) {
        kill(pid_, signal);
    }
}

std::string InteractiveChild::Output() const {
    std::error_code ec;
    return std::filesystem::exists(outputFile_, ec) ? TestSupport::ReadFile(outputFile_) : std::string();
}

bool InteractiveChild::WaitForOutput(const std::string& fragment, std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (Output().find(fragment) == std::string::npos) {
        // The output is read before the time is checked, so even a zero limit looks once.
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
    return true;
}

std::optional<int> InteractiveChild::Wait(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!status_) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // An exit with 3 gives 3, and death by SIGKILL gives 128 + 9 = 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
    return status_;
}

}  // namespace AppTest
