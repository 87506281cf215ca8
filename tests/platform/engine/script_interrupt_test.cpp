// Where a SIGINT goes while the console runs a chunk or waits at its prompt. The children raise the
// signals themselves, so nothing depends on timing; each exits with a code that says what it saw.
#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/engine/realtime_loop.h"
#include "platform/engine/script_interrupt.h"

namespace {

using Platform::QuitSignalScope;
using Platform::ScriptInterrupt;

template <typename F>
int ExitCodeOf(F child) {
    const pid_t pid = fork();
    if (pid == 0) {
        const QuitSignalScope scope;
        _exit(child());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(ScriptInterruptTest, CtrlCDuringAChunkInterruptsItAndASecondOneStillQuits) {
    EXPECT_EQ(ExitCodeOf([] {
                  const ScriptInterrupt::Evaluation evaluation;
                  std::raise(SIGINT);
                  if (!ScriptInterrupt::Requested() || QuitSignalScope::QuitSignalled()) {
                      return 1;
                  }
                  // The chunk did not stop (a host call that never returns): this one quits.
                  std::raise(SIGINT);
                  return QuitSignalScope::QuitSignalled() ? 0 : 2;
              }),
              0);
}

TEST(ScriptInterruptTest, CtrlCAtThePromptDropsTheLineOnlyWhileThePromptIsUp) {
    EXPECT_EQ(ExitCodeOf([] {
                  {
                      const ScriptInterrupt::Prompt prompt;
                      std::raise(SIGINT);
                      if (!ScriptInterrupt::TakeLineCancel() || ScriptInterrupt::TakeLineCancel() ||
                          QuitSignalScope::QuitSignalled()) {
                          return 1;
                      }
                  }
                  std::raise(SIGINT);
                  return QuitSignalScope::QuitSignalled() && !ScriptInterrupt::TakeLineCancel() ? 0 : 2;
              }),
              0);
}

TEST(ScriptInterruptTest, AnInterruptCountsForTheEvaluationItCameInOnly) {
    ScriptInterrupt::Request();
    EXPECT_FALSE(ScriptInterrupt::Requested());
    {
        int polls = 0;
        const ScriptInterrupt::Evaluation evaluation([&polls] { return ++polls == 2; });
        EXPECT_FALSE(ScriptInterrupt::Requested());
        EXPECT_TRUE(ScriptInterrupt::Requested());
        EXPECT_TRUE(ScriptInterrupt::Requested()) << "stays set until the evaluation ends";
    }
    const ScriptInterrupt::Evaluation next;
    EXPECT_FALSE(ScriptInterrupt::Requested());
    ScriptInterrupt::Request();
    EXPECT_TRUE(ScriptInterrupt::Requested());
}

}  // namespace
