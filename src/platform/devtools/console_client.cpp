/*
 * Joins this terminal to a running game over a Unix socket. Run connects and then loops: it polls
 * standard input and the socket, turns a pending Ctrl-C into a byte for the game, lets the prompt
 * read what was typed, and shows what the game sent. Typed lines leave through the prompt's
 * callback, which ends the loop at end of input or on a failed send; a quit signal or a closed
 * socket ends it too.
 */
#include "platform/devtools/console_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/devtools/terminal_prompt.h"
#include "platform/engine/realtime_loop.h"
#include "platform/engine/script_interrupt.h"

namespace Platform {
namespace {

// Owns the connected socket.
class Connection {
  public:
    explicit Connection(int fd) : fd_(fd) {}
    ~Connection() { close(fd_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int Fd() const { return fd_; }

    bool Send(std::string_view text) const {
        while (!text.empty()) {
            // MSG_NOSIGNAL turns a vanished peer into an error result; a SIGPIPE would by default
            // end the program.
            const ssize_t n = send(fd_, text.data(), text.size(), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            text.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }

    // What arrived; nothing once the game closed its end.
    std::optional<std::string> Receive() const {
        std::array<char, 4096> buffer{};
        std::string data;
        for (;;) {
            const ssize_t n = recv(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (n > 0) {
                data.append(buffer.data(), static_cast<size_t>(n));
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                // Bytes that came before the close are handed over first; the next call finds none
                // and reports the end.
                return data.empty() ? std::nullopt : std::optional<std::string>(data);
            }
            return data;
        }
    }

  private:
    int fd_;
};

int ConnectTo(const std::string& path, std::string& error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be shorter than the array, so that a zero byte of the cleared address is left
    // to end it.
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        error = "the socket path is empty or too long";
        return -1;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        error = std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

// The game's replies end with its prompt; the prompt becomes this terminal's prompt.
void Show(TerminalPrompt& prompt, const std::string& data) {
    if (!prompt.IsTerminal()) {
        prompt.Print(data);
        return;
    }
    // Splits after the last newline: "4\n> " prints "4\n" and makes "> " the prompt. Data without
    // a newline becomes the prompt as a whole.
    const size_t end = data.rfind('\n');
    if (end != std::string::npos) {
        prompt.Print(data.substr(0, end + 1));
    }
    prompt.SetPrompt(end == std::string::npos ? data : data.substr(end + 1));
}

}  // namespace

int ConsoleClient::Run(const std::string& socketPath) {
    std::string error;
    const int fd = ConnectTo(socketPath, error);
    if (fd < 0) {
        std::fprintf(stderr, "reelshell attach: cannot reach the console at %s: %s\n", socketPath.c_str(),
                     error.c_str());
        return 1;
    }
    // Declared before the prompt and so destroyed after it: the callback sends through this
    // connection.
    const Connection connection(fd);
    const QuitSignalScope signals;
    const ScriptInterrupt::Prompt interruptAtPrompt;
    bool ended = false;
    auto prompt = TerminalPrompt::Open("", [&](std::optional<std::string> line) {
        if (!line || !connection.Send(*line + "\n")) {
            ended = true;
        }
    });
    while (!ended && !QuitSignalScope::QuitSignalled()) {
        std::array<pollfd, 2> fds{pollfd{STDIN_FILENO, POLLIN, 0}, pollfd{connection.Fd(), POLLIN, 0}};
        // Wakes at least every 200 ms, so a quit signal or Ctrl-C is looked at even when neither
        // descriptor has input.
        poll(fds.data(), fds.size(), 200);
        if (ScriptInterrupt::TakeLineCancel()) {
            connection.Send(std::string(1, INTERRUPT_BYTE));
            prompt->DiscardLine();
        }
        prompt->ReadAvailable();
        const std::optional<std::string> data = connection.Receive();
        if (!data) {
            prompt->Print("\nreelshell attach: the game closed the console\n");
            break;
        }
        if (!data->empty()) {
            Show(*prompt, *data);
        }
    }
    return 0;
}

}  // namespace Platform
