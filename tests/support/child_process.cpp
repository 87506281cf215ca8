/*
 * Starts a program for a test, sends its output to a file and reports how it ended. The
 * constructor launches the child; from then on each question about its state goes through Reap,
 * which collects the exit status once and keeps it in status_. Waiting is done by polling against
 * a deadline, and the destructor kills a child that is still running, so none outlives its object.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "support/temp_dir.h"

extern char** environ;

namespace TestSupport {
namespace {

// Real process I/O: the child needs real time to end, there is no clock to step.
constexpr std::chrono::milliseconds POLL_INTERVAL{2};

// Without a '=' the search gives npos, and substr then returns the whole entry as the name.
std::string NameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& additions) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        // An inherited entry is left out when an addition has the same name. With both present, it
        // would be up to the child which value it sees.
        for (const std::string& addition : additions) {
            replaced = replaced || NameOf(addition) == NameOf(text);
        }
        if (!replaced) {
            merged.push_back(text);
        }
    }
    merged.insert(merged.end(), additions.begin(), additions.end());
    return merged;
}

// The pointers lead into the strings of `texts`, so that vector must stay alive and unchanged
// until the spawn call is over.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    // The null pointer marks the end of the list; posix_spawn gets no count.
    pointers.push_back(nullptr);
    return pointers;
}

// posix_spawn's file actions, released however the start ends.
class FileActions {
  public:
    FileActions() { posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

}  // namespace

ChildProcess::ChildProcess(Options options) : options_(std::move(options)) {
    if (options_.args.empty()) {
        throw std::runtime_error("ChildProcess: no program given");
    }
    const std::string output = options_.outputFile.empty() ? "/dev/null" : options_.outputFile.string();
    FileActions actions;
    posix_spawn_file_actions_addopen(actions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(actions.Get(), STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in the order they were added, so this must follow the opening of stdout;
    // otherwise stderr would go to the parent's stdout.
    posix_spawn_file_actions_adddup2(actions.Get(), STDOUT_FILENO, STDERR_FILENO);
    std::vector<std::string> args = options_.args;
    std::vector<std::string> env = MergedEnvironment(options_.env);
    const std::vector<char*> argv = Pointers(args);
    const std::vector<char*> envp = Pointers(env);
    // The error comes back as the return value, not in errno. The program is taken as a path, with
    // no search through PATH.
    const int error = posix_spawn(&pid_, argv[0], actions.Get(), nullptr, argv.data(), envp.data());
    if (error != 0) {
        pid_ = -1;
        throw std::runtime_error("ChildProcess: cannot start " + options_.args[0] + ": " +
                                 std::strerror(error));
    }
}

ChildProcess::~ChildProcess() {
    if (IsRunning()) {
        kill(pid_, SIGKILL);
        // SIGKILL cannot be caught, so this blocking wait ends; without it the dead child would
        // stay behind as a zombie.
        Reap(0);
    }
}

bool ChildProcess::Reap(int flags) {
    // After the status is collected the system may give the pid to another process, so it must not
    // be waited for again.
    if (status_ || pid_ <= 0) {
        return true;
    }
    int status = 0;
    pid_t done = 0;
    do {
        done = waitpid(pid_, &status, flags);
    } while (done < 0 && errno == EINTR);
    // Zero is possible only with WNOHANG and means that the child is still running.
    if (done == 0) {
        return false;
    }
    if (done < 0) {
        status_ = -1;
        return true;
    }
    // Follows the shell's convention: exit code 3 stays 3, while death by SIGKILL, signal 9, gives
    // 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

bool ChildProcess::IsRunning() {
    return !Reap(WNOHANG);
}

void ChildProcess::Signal(int signal) {
    if (IsRunning()) {
        kill(pid_, signal);
    }
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The child is checked before the clock, so even a limit of zero finds one that has already
    // ended.
    while (!Reap(WNOHANG)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
    return status_;
}

std::string ChildProcess::Output() const {
    return options_.outputFile.empty() ? std::string() : ReadFile(options_.outputFile);
}

int ChildProcess::Run(Options options, std::chrono::milliseconds limit) {
    ChildProcess child(std::move(options));
    const std::optional<int> status = child.Wait(limit);
    if (!status) {
        // The message takes in the output so far; leaving by the exception then destroys `child`,
        // which kills the process.
        throw std::runtime_error("ChildProcess: " + child.options_.args[0] + " did not end within " +
                                 std::to_string(limit.count()) + " ms:\n" + child.Output());
    }
    return *status;
}

}  // namespace TestSupport
