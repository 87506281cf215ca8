/*
 * Points descriptor 1 at a non-blocking pipe and gathers log entries beside it until the
 * destructor puts the terminal back. Start keeps a duplicate of the old descriptor, which the
 * constructor wraps as a stream, and Take drains both sources into one string. Piped text comes
 * first in it and the log after, whatever their real order. The lock covers logged_ alone.
 */
#include "platform/devtools/terminal_output_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <utility>

#include "platform/engine/debug.h"

namespace Platform {
namespace {

constexpr int PIPE_BYTES = 1 << 20;

}  // namespace

std::unique_ptr<TerminalOutputCapture> TerminalOutputCapture::Start() {
    // Text already buffered belongs to the terminal; left here it would come out through the pipe
    // later.
    std::fflush(stdout);
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        return nullptr;
    }
    fcntl(ends[1], F_SETPIPE_SZ, PIPE_BYTES);  // a smaller pipe only drops output sooner
    const int terminal = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (terminal < 0 || dup2(ends[1], STDOUT_FILENO) < 0) {
        close(ends[0]);
        close(ends[1]);
        if (terminal >= 0) {
            close(terminal);
        }
        return nullptr;
    }
    return std::make_unique<TerminalOutputCapture>(Key{}, terminal, ends[0], ends[1]);
}

TerminalOutputCapture::TerminalOutputCapture(Key, int terminal, int readEnd, int writeEnd)
    : terminal_(fdopen(terminal, "w")),
      readEnd_(readEnd),
      writeEnd_(writeEnd),
      consoleWasEnabled_(Debug::ConsoleEnabled()) {
    Debug::SetConsoleEnabled(false);
    logSubscription_ =
        Debug::LogMessageReceived().Add([this](const std::string& message, const std::string&, LogType type) {
            OnLog(message, static_cast<int>(type));
        });
}

TerminalOutputCapture::~TerminalOutputCapture() {
    Debug::LogMessageReceived().Remove(logSubscription_);
    Debug::SetConsoleEnabled(consoleWasEnabled_);
    // The rest must be drained while descriptor 1 is still the pipe. The fclose below also closes
    // the duplicated descriptor.
    std::fflush(stdout);
    const std::string rest = Take();
    dup2(fileno(terminal_), STDOUT_FILENO);
    std::fwrite(rest.data(), 1, rest.size(), terminal_);
    std::fclose(terminal_);
    close(readEnd_);
    close(writeEnd_);
}

void TerminalOutputCapture::OnLog(const std::string& message, int type) {
    const std::lock_guard guard(lock_);
    logged_ += "[";
    logged_ += LogTypeName(static_cast<LogType>(type));
    logged_ += "] ";
    logged_ += message;
    logged_ += "\n";
}

std::string TerminalOutputCapture::Take() {
    std::fflush(stdout);
    std::clearerr(stdout);  // a write that found the pipe full marked the stream; the next may fit
    std::string text;
    std::array<char, 8192> buffer{};
    // On an empty pipe the non-blocking read returns -1, which ends the loop instead of waiting.
    for (ssize_t n = read(readEnd_, buffer.data(), buffer.size()); n > 0;
         n = read(readEnd_, buffer.data(), buffer.size())) {
        text.append(buffer.data(), static_cast<size_t>(n));
    }
    const std::lock_guard guard(lock_);
    text += std::exchange(logged_, {});
    return text;
}

}  // namespace Platform
