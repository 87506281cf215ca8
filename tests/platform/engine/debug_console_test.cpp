/*
 * Captures the exact bytes the console sink writes to standard error by pointing that descriptor
 * at a temporary file while a callback logs.
 */
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/engine/debug.h"
#include "support/temp_dir.h"

namespace {

// What the console sink wrote to standard error while `log` ran.
template <typename F>
std::string ConsoleOutput(const TestSupport::TempDir& dir, F&& log) {
    const std::string path = (dir / "stderr.txt").string();
    // Text buffered before the swap must go out first, or it would land in the captured file.
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    const bool wasEnabled = Platform::Debug::ConsoleEnabled();
    Platform::Debug::SetConsoleEnabled(true);
    log();
    Platform::Debug::SetConsoleEnabled(wasEnabled);
    // Flushed while the descriptor still points at the file; later it would go to the terminal and
    // be missing from the result.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    return TestSupport::ReadFile(path);
}

TEST(DebugConsoleTest, HostileBytesInAMessageNeitherCutTheLineNorReachTheTerminal) {
    TestSupport::TempDir dir;
    const std::string output = ConsoleOutput(dir, [] {
        // The explicit length of 35 keeps the ten characters after the embedded NUL, where a plain
        // C string would stop.
        Platform::Debug::LogWarning(std::string("version record \xDF\x1b[2J end\0 after nul", 35));
        Platform::Debug::Log("next line");
    });
    EXPECT_NE(output.find("[WARN] version record \\xDF\\x1B[2J end\\0 after nul\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find("[INFO] next line\n"), std::string::npos) << output;
    EXPECT_EQ(output.find('\x1b'), std::string::npos);
}

}  // namespace
