// The console's prompt on standard input, read without blocking: the owner feeds it from the frame loop
// (ReadAvailable) and gets every finished line through its handler. On a terminal the line is edited with
// libedit (history, cursor keys) and text printed through Print appears above the prompt; from a pipe
// lines are read as they come and no prompt is shown. On a terminal, what the game writes meanwhile (its
// standard output and its log) shows above the prompt too (TerminalOutputCapture). One prompt per process, as
// the library keeps one. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/devtools/terminal_output_capture.h"

namespace Platform {

class TerminalPrompt {
    struct Key {
        explicit Key() = default;
    };

  public:
    // Nothing: the end of the input (Ctrl-D, or the pipe closed).
    using LineHandler = std::function<void(std::optional<std::string> line)>;

    // Null when a prompt is open already.
    static std::unique_ptr<TerminalPrompt> Open(std::string prompt, LineHandler handler);
    TerminalPrompt(Key, std::string prompt, LineHandler handler);
    // Gives the terminal back as it was.
    ~TerminalPrompt();
    TerminalPrompt(const TerminalPrompt&) = delete;
    TerminalPrompt& operator=(const TerminalPrompt&) = delete;

    bool IsTerminal() const { return editing_; }
    // Takes effect at once for the line being typed.
    void SetPrompt(std::string prompt);
    // Reads what standard input holds now, without waiting; finished lines reach the handler.
    void ReadAvailable();
    // Writes text to standard output; on a terminal above the prompt and the line being typed.
    void Print(std::string_view text);
    // Drops the line being typed (Ctrl-C at the prompt) and shows the prompt again.
    void DiscardLine();

  private:
    static void OnEditedLine(char* line);
    void ReadPiped();
    void InstallHandler();
    void Write(std::string_view text) const;

    std::string prompt_;
    LineHandler handler_;
    std::unique_ptr<TerminalOutputCapture> capture_;
    bool editing_ = false;
    // While the library hands over a line: it shows a fresh prompt itself when the handler returns.
    bool inHandler_ = false;
    bool lineTaken_ = false;
    bool ended_ = false;
    std::string pending_;  // piped input without its newline yet
};

}  // namespace Platform
