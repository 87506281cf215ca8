/*
 * Raises real signals under a QuitSignalScope to check that the first is only noted and a second
 * ends the process. Because that second signal is fatal, the counting runs in a forked child and
 * the parent reads its wait status. The scope test stays in the test process and raises just one
 * signal, which its scope absorbs.
 */
#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/engine/realtime_loop.h"

namespace {

// The child raises the signals itself, so nothing depends on timing; it exits 0 only if it outlived them all.
int ChildStatusAfterSignals(int count) {
    const pid_t child = fork();
    if (child == 0) {
        const Platform::QuitSignalScope scope;
        for (int i = 0; i < count; ++i) {
            std::raise(SIGTERM);
        }
        // Leaving through _exit skips the exit handlers and stream buffers the child inherited
        // from the test runner.
        _exit(Platform::QuitSignalScope::QuitSignalled() ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(QuitSignalTest, TheFirstSignalAsksToQuitAndASecondEndsTheProcess) {
    const int once = ChildStatusAfterSignals(1);
    ASSERT_TRUE(WIFEXITED(once));
    EXPECT_EQ(WEXITSTATUS(once), 0) << "the first signal is only noted";

    const int twice = ChildStatusAfterSignals(2);
    ASSERT_TRUE(WIFSIGNALED(twice));
    EXPECT_EQ(WTERMSIG(twice), SIGTERM);
}

TEST(QuitSignalTest, ANewScopeStartsWithoutASignal) {
    {
        const Platform::QuitSignalScope scope;
        std::raise(SIGINT);
        EXPECT_TRUE(Platform::QuitSignalScope::QuitSignalled());
    }
    EXPECT_FALSE(Platform::QuitSignalScope::QuitSignalled()) << "the signal ended with its scope";
    const Platform::QuitSignalScope scope;
    EXPECT_FALSE(Platform::QuitSignalScope::QuitSignalled());
}

}  // namespace
