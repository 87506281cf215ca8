/*
 * Starts a program with posix_spawn and follows it until it is reaped. Start lists the child's
 * descriptors, process group and signal defaults, then spawns and wraps the pid. While `exit_` is
 * empty the pid still belongs to this child; Poll fills it once, and from then on Signal, Poll and
 * the destructor leave the pid alone.
 */
#include "platform/process/spawned_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

extern char** environ;

namespace Platform {
namespace {

// The result points into `texts`, which must stay alive and unchanged while it is used. The
// closing null marks the end of the list, as exec expects.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// posix_spawn's file actions and attributes, released however the start ends.
class SpawnSetup {
  public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attributes_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    posix_spawn_file_actions_t* Actions() { return &actions_; }
    posix_spawnattr_t* Attributes() { return &attributes_; }

  private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

double Seconds(const timeval& value) {
    return static_cast<double>(value.tv_sec) + static_cast<double>(value.tv_usec) / 1e6;
}

// The descriptor as the child's descriptor 3 needs it: one that is not 3 already, whose duplicate the
// file actions can make without inheriting the close-on-exec flag.
int UsableSource(int fd, int& owned) {
    if (fd != SpawnedProcess::PASSED_FD) {
        return fd;
    }
    // Takes the lowest free descriptor from 10 up, clear of the standard ones and of 3. The caller
    // has to close it, which is why it is also stored in `owned`.
    owned = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    return owned;
}

}  // namespace

std::string ProcessExit::Describe() const {
    if (signal == 0) {
        return "exit " + std::to_string(code);
    }
    return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

std::unique_ptr<SpawnedProcess> SpawnedProcess::Start(const SpawnOptions& options, std::string& error) {
    if (options.args.empty()) {
        error = "no program given";
        return nullptr;
    }
    SpawnSetup setup;
    const std::string output = options.outputFile.empty() ? "/dev/null" : options.outputFile;
    // File actions run in the child in the order they are added, so standard output must be open
    // before standard error is duplicated from it.
    posix_spawn_file_actions_addopen(setup.Actions(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(setup.Actions(), STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A duplicate shares the file position, so the two streams append to one another; opening the
    // file twice would let them overwrite each other.
    posix_spawn_file_actions_adddup2(setup.Actions(), STDOUT_FILENO, STDERR_FILENO);
    int owned = -1;
    if (options.passedFd >= 0) {
        const int source = UsableSource(options.passedFd, owned);
        if (source < 0) {
            error = std::string("cannot pass the report socket: ") + std::strerror(errno);
            return nullptr;
        }
        // The duplicate made by dup2 does not carry the close-on-exec flag, so descriptor 3 stays
        // open in the new program while the source closes.
        posix_spawn_file_actions_adddup2(setup.Actions(), source, PASSED_FD);
    }
    // A process group of its own: a terminal's Ctrl-C reaches the parent, which stops its children in order.
    posix_spawnattr_setpgroup(setup.Attributes(), 0);
    // Ignored signals stay ignored across exec. Resetting these three lets the child be stopped by
    // them even when the parent ignores them.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(setup.Attributes(), &defaults);
    // The group and the signal set have no effect unless their flags are set here.
    posix_spawnattr_setflags(setup.Attributes(), POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);

    // Copies, because posix_spawn takes pointers to non-const characters and the options are
    // const. They must live until the call returns.
    std::vector<std::string> args = options.args;
    std::vector<std::string> env = options.env;
    const std::vector<char*> argv = Pointers(args);
    const std::vector<char*> envp = Pointers(env);
    pid_t pid = -1;
    // posix_spawn returns the error number itself and need not set errno, hence strerror(failure)
    // below.
    const int failure =
        posix_spawn(&pid, argv[0], setup.Actions(), setup.Attributes(), argv.data(), envp.data());
    // The child has its own copy by now, so the parent's duplicate is closed whether the start
    // worked or not.
    if (owned >= 0) {
        close(owned);
    }
    if (failure != 0) {
        error = "cannot start " + options.args[0] + ": " + std::strerror(failure);
        return nullptr;
    }
    return std::make_unique<SpawnedProcess>(Key(), pid);
}

// Kills the group, or the child alone if that fails, then blocks until it is reaped so that no
// zombie remains. A child that Poll has already reaped is skipped, as the system may have given
// its pid to another process.
SpawnedProcess::~SpawnedProcess() {
    if (exit_) {
        return;
    }
    if (kill(-pid_, SIGKILL) != 0) {
        kill(pid_, SIGKILL);
    }
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

void SpawnedProcess::Signal(int signal) const {
    // After reaping, the number may belong to an unrelated process or group.
    if (exit_) {
        return;
    }
    // The group, so that anything the child started goes too; the child itself only when it has left its
    // group, since a second SIGTERM means "now" to a program that handles the first.
    if (kill(-pid_, signal) != 0) {
        kill(pid_, signal);
    }
}

const std::optional<ProcessExit>& SpawnedProcess::Poll() {
    if (exit_) {
        return exit_;
    }
    int status = 0;
    rusage usage{};
    pid_t done = 0;
    do {
        done = wait4(pid_, &status, WNOHANG, &usage);
    } while (done < 0 && errno == EINTR);
    // 0 means the child is still running, so the returned optional is still empty.
    if (done == 0) {
        return exit_;
    }
    // If the wait itself fails, the defaults are recorded (code -1, signal 0, no usage), so the
    // process counts as ended and is not waited for again.
    ProcessExit ended;
    if (done > 0) {
        ended.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ended.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        ended.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
        // Linux gives ru_maxrss in kibibytes: 2048 becomes 2097152 bytes.
        ended.peakRssBytes = static_cast<int64_t>(usage.ru_maxrss) * 1024;
    }
    exit_ = ended;
    return exit_;
}

std::vector<std::string> SpawnedProcess::CurrentEnvironment() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        entries.emplace_back(*entry);
    }
    return entries;
}

std::string SpawnedProcess::CurrentExecutable() {
    std::error_code error;
    // /proc/self/exe is a link to the running program's file; the error code overload reports a
    // failed read without throwing.
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

}  // namespace Platform
