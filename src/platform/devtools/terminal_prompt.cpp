/*
 * Turns standard input into whole lines for one handler, by one of two paths chosen once with
 * isatty. On a terminal ReadAvailable prints captured output first, then feeds the library, which
 * calls OnEditedLine for a finished line. Otherwise ReadPiped cuts the lines out of pending_. On
 * both paths ended_ is set before the handler hears of the end, and later reads return at once.
 */
#include "platform/devtools/terminal_prompt.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include <editline/readline.h>

namespace Platform {
namespace {

// The library's callback carries no user pointer, so OnEditedLine finds its object here. The
// constructor sets it and the destructor clears it.
TerminalPrompt* g_open = nullptr;

bool InputWaiting() {
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    // The zero timeout makes poll return at once. POLLHUP counts as input because a closed pipe
    // may report nothing else, and read must still run to see the end.
    return poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLIN | POLLHUP)) != 0;
}

void WriteTo(FILE* out, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
}

}  // namespace

std::unique_ptr<TerminalPrompt> TerminalPrompt::Open(std::string prompt, LineHandler handler) {
    if (g_open != nullptr) {
        return nullptr;
    }
    return std::make_unique<TerminalPrompt>(Key{}, std::move(prompt), std::move(handler));
}

TerminalPrompt::TerminalPrompt(Key, std::string prompt, LineHandler handler)
    : prompt_(std::move(prompt)), handler_(std::move(handler)), editing_(isatty(STDIN_FILENO) != 0) {
    g_open = this;
    // From a pipe the output is for a program: no prompts.
    if (!editing_) {
        return;
    }
    // The game's own signal handlers stay: a SIGINT reaches the console through ScriptInterrupt.
    rl_catch_signals = 0;
    rl_catch_sigwinch = 0;
    capture_ = TerminalOutputCapture::Start();
    // The stream must be set before InstallHandler, which draws the first prompt. Without a
    // capture the library and Write both use stdout.
    if (capture_) {
        rl_outstream = capture_->Terminal();
    }
    InstallHandler();
}

TerminalPrompt::~TerminalPrompt() {
    if (editing_) {
        // The library lets go of the terminal while the capture's stream still exists, and
        // rl_outstream leaves that stream before reset closes it.
        rl_callback_handler_remove();
        Write("\n");
        rl_outstream = stdout;
        capture_.reset();
    }
    g_open = nullptr;
}

void TerminalPrompt::InstallHandler() {
    rl_callback_handler_install(prompt_.c_str(), &TerminalPrompt::OnEditedLine);
}

void TerminalPrompt::SetPrompt(std::string prompt) {
    if (prompt == prompt_) {
        return;
    }
    prompt_ = std::move(prompt);
    if (editing_) {
        rl_set_prompt(prompt_.c_str());
        // Inside the handler nothing is redrawn, since a fresh prompt with the new text follows
        // once it returns.
        if (!inHandler_) {
            Write("\r\x1b[K");
            rl_forced_update_display();
        }
    }
}

void TerminalPrompt::OnEditedLine(char* line) {
    TerminalPrompt* self = g_open;
    std::optional<std::string> text;
    // Null means the end of the input. An empty line is still handed on, but stays out of the
    // history.
    if (line != nullptr) {
        text.emplace(line);
        if (!text->empty()) {
            add_history(line);
        }
        std::free(line);  // the library hands over a malloc'ed line
    }
    if (self == nullptr) {
        return;
    }
    if (!text) {
        self->ended_ = true;
    }
    // inHandler_ keeps Print and SetPrompt from redrawing during the call; lineTaken_ makes
    // ReadAvailable install the handler again after it.
    self->inHandler_ = true;
    self->lineTaken_ = true;
    self->handler_(std::move(text));
    self->inHandler_ = false;
}

void TerminalPrompt::ReadAvailable() {
    if (ended_) {
        return;
    }
    if (!editing_) {
        ReadPiped();
        return;
    }
    if (capture_) {
        if (const std::string written = capture_->Take(); !written.empty()) {
            Print(written);
        }
    }
    // One character at a time: the library reads exactly one per call, so poll says when to stop.
    while (!ended_ && InputWaiting()) {
        rl_callback_read_char();
        // The library keeps showing the finished line until it starts afresh.
        if (std::exchange(lineTaken_, false) && !ended_) {
            rl_callback_handler_remove();
            InstallHandler();
        }
    }
}

void TerminalPrompt::ReadPiped() {
    std::array<char, 4096> buffer{};
    while (!ended_ && InputWaiting()) {
        const ssize_t n = read(STDIN_FILENO, buffer.data(), buffer.size());
        // A failed read ends the input just as a closed pipe does. Text without a last newline
        // still counts as a line: "a\nb" gives "a", then "b", then nothing.
        if (n <= 0) {
            ended_ = true;
            if (!pending_.empty()) {
                handler_(std::exchange(pending_, {}));
            }
            handler_(std::nullopt);
            return;
        }
        pending_.append(buffer.data(), static_cast<size_t>(n));
        for (size_t newline = pending_.find('\n'); newline != std::string::npos;
             newline = pending_.find('\n')) {
            // The line leaves pending_ before the handler runs. With "ab\ncd" the newline is at 2,
            // so "ab" is taken, three characters are erased and "cd" waits for the next read.
            std::string line = pending_.substr(0, newline);
            pending_.erase(0, newline + 1);
            handler_(std::move(line));
            if (ended_) {
                return;
            }
        }
    }
}

void TerminalPrompt::Write(std::string_view text) const {
    WriteTo(capture_ ? capture_->Terminal() : stdout, text);
}

void TerminalPrompt::Print(std::string_view text) {
    if (!editing_) {
        Write(text);
        return;
    }
    // Clear the prompt line, write above it, then draw the prompt and the typed text again.
    Write("\r\x1b[K");
    Write(text);
    // The prompt needs a row of its own, so "hi" gets a newline added while "hi\n" does not.
    if (!text.empty() && text.back() != '\n') {
        Write("\n");
    }
    if (!inHandler_) {
        rl_forced_update_display();
    }
}

void TerminalPrompt::DiscardLine() {
    if (!editing_) {
        return;
    }
    Write("^C\n");
    // The library's buffer is emptied first; installing the handler again then draws a bare prompt
    // on the new row.
    rl_replace_line("", 0);
    rl_callback_handler_remove();
    InstallHandler();
}

}  // namespace Platform
