/*
 * Launch starts the program with posix_spawn and hands its process id to a detached thread running
 * Reap, which waits for the end and fulfils the promise behind the returned future. A failure to
 * start is thrown to the caller; everything later arrives through the future.
 */
#include "platform/device/opener_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "base/exceptions.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/debug.h"

namespace Platform {
namespace {

// Ties destroying the actions to the scope, so that Launch releases them when it throws too.
class SpawnFileActions {
  public:
    SpawnFileActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnFileActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;

    posix_spawn_file_actions_t* Get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

// Follows the shell's convention: a child ended by signal 9 gives 137.
int StatusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) {
        return WEXITSTATUS(waitStatus);
    }
    if (WIFSIGNALED(waitStatus)) {
        return 128 + WTERMSIG(waitStatus);
    }
    return -1;
}

// Waits for the child on its own thread, so that the caller never blocks and no zombie is left.
void Reap(pid_t pid, std::string program, std::shared_ptr<std::promise<int>> result) {
    int waitStatus = 0;
    pid_t waited = 0;
    do {
        waited = ::waitpid(pid, &waitStatus, 0);
    } while (waited < 0 && errno == EINTR);
    const int status = waited == pid ? StatusOf(waitStatus) : -1;
    if (status != 0) {
        Debug::LogWarning("OpenerProgram: " + program + " ended with status " + std::to_string(status));
    }
    result->set_value(status);
}

}  // namespace

std::shared_future<int> OpenerProgram::Launch(const std::string& program, const std::string& argument) {
    // A NUL inside either text would cut it short once passed on as a C string.
    if (program.empty() || program.find('\0') != std::string::npos ||
        argument.find('\0') != std::string::npos) {
        throw System::ArgumentException(
            "OpenerProgram: the program and its argument must be non-empty texts");
    }
    SpawnFileActions actions;
    posix_spawn_file_actions_addopen(actions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // posix_spawn takes non-const strings; these copies live until it returns.
    std::string programArg = program;
    std::string urlArg = argument;
    std::vector<char*> argv = {programArg.data(), urlArg.data(), nullptr};
    // The deployment's secrets may sit in the environment; the opener is someone else's program.
    std::vector<std::string> environment = DeploySettings::ChildEnvironment();
    std::vector<char*> envp;
    // envp points into the strings of `environment`, which must stay unchanged until posix_spawn
    // returns.
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno, and does not search PATH for
    // the program.
    const int error = ::posix_spawn(&pid, program.c_str(), actions.Get(), nullptr, argv.data(), envp.data());
    if (error != 0) {
        throw System::IOException("cannot start " + program + ": " + std::generic_category().message(error));
    }
    auto result = std::make_shared<std::promise<int>>();
    // The future must be taken before `result` is moved into the thread. Dropping it does not
    // block, as it comes from a promise and not from std::async.
    std::shared_future<int> future = result->get_future().share();
    std::thread(Reap, pid, program, std::move(result)).detach();
    return future;
}

}  // namespace Platform
