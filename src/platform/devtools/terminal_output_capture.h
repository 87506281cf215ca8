// Keeps what the game writes from running through the console's prompt line on a terminal: while it lives,
// standard output goes into a pipe and the engine's log entries into a queue instead of standard error,
// and the prompt prints both above itself between frames. Standard error itself stays as it is, so a
// crash report still reaches the terminal. The pipe never blocks the game: output beyond its size within
// one frame is dropped. Create and use on the main thread; log entries may come from any.
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "platform/engine/event.h"

namespace Platform {

class TerminalOutputCapture {
    struct Key {
        explicit Key() = default;
    };

  public:
    // Null when standard output cannot be redirected; the game then writes to the terminal as before.
    static std::unique_ptr<TerminalOutputCapture> Start();
    TerminalOutputCapture(Key, int terminal, int readEnd, int writeEnd);
    // Gives standard output and the log back, writing out what is still held.
    ~TerminalOutputCapture();
    TerminalOutputCapture(const TerminalOutputCapture&) = delete;
    TerminalOutputCapture& operator=(const TerminalOutputCapture&) = delete;

    // The terminal, for the prompt's own output.
    FILE* Terminal() const { return terminal_; }
    // What was written and logged since the last call.
    std::string Take();

  private:
    void OnLog(const std::string& message, int type);

    FILE* terminal_;
    int readEnd_;
    int writeEnd_;
    bool consoleWasEnabled_;
    EventHandle logSubscription_ = 0;
    std::mutex lock_;
    std::string logged_;
};

}  // namespace Platform
