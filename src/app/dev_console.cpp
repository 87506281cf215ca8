/*
 * Feeds lines from the terminal and from socket clients to Lua console sessions and sends back
 * what they print. Pump drives both: terminal lines arrive through the prompt's callback, while
 * socket bytes gather in each client's buffer until a line is complete. Both paths meet in Run,
 * which arms the interrupt while a chunk executes. The terminal and each client have a session of
 * their own, so a half-typed chunk in one does not affect another.
 */
#include "app/dev_console.h"

#include "platform/engine/application.h"
#include "platform/engine/debug.h"

namespace App {
namespace {

constexpr const char* BANNER =
    "reelshell console: Lua in the running game. Expressions print their value; Ctrl-C stops a chunk.\n";
// A client that sends this much without a line end is dropped.
constexpr size_t MAX_LINE_BYTES = 1 << 20;

}  // namespace

std::unique_ptr<DevConsole> DevConsole::Open(bool terminal, const std::string& socketPath,
                                             std::string& error) {
    // The socket is opened before the terminal, so a failure returns null without having touched
    // the terminal.
    auto console = std::make_unique<DevConsole>();
    if (!socketPath.empty()) {
        Platform::LocalSocketFailure failure = Platform::LocalSocketFailure::None;
        console->socket_ = Platform::LocalSocketServer::Open(socketPath, failure, error);
        if (!console->socket_) {
            return nullptr;
        }
        Platform::Debug::Log("console: listening on " + socketPath + " (reelshell attach " + socketPath +
                             ")");
    }
    if (terminal) {
        console->OpenTerminal();
    }
    return console;
}

DevConsole::~DevConsole() = default;

void DevConsole::OpenTerminal() {
    prompt_ = Platform::TerminalPrompt::Open(
        ZLua::LuaConsoleSession::PROMPT, [this](std::optional<std::string> line) { OnTerminalLine(line); });
    if (!prompt_) {
        return;
    }
    // At a terminal a Ctrl-C drops the line being typed; fed by a pipe, a SIGINT still quits the game.
    if (prompt_->IsTerminal()) {
        promptScope_.emplace();
    }
    prompt_->Print(BANNER);
}

// The Evaluation object arms the interrupt for as long as it lives, so it has to be a named local
// that outlasts Feed.
std::string DevConsole::Run(ZLua::LuaConsoleSession& session, const std::string& line,
                            std::function<bool()> poll) {
    const Platform::ScriptInterrupt::Evaluation evaluation(std::move(poll));
    return session.Feed(line);
}

void DevConsole::OnTerminalLine(std::optional<std::string> line) {
    if (!line) {
        Platform::Debug::Log("console: end of input; the game quits");
        promptScope_.reset();
        Platform::Application::Quit();
        return;
    }
    // The empty poll means that no second source of interrupts is asked while a terminal chunk
    // runs.
    const std::string output = Run(terminalSession_, *line, {});
    if (!output.empty()) {
        prompt_->Print(output);
    }
    prompt_->SetPrompt(terminalSession_.Prompt());
}

void DevConsole::Pump() {
    if (prompt_) {
        // A pending Ctrl-C is handled before new input is read, so it drops what was typed so far
        // and not the lines that ReadAvailable delivers next. Discarding can change the prompt, so
        // it is set again.
        if (Platform::ScriptInterrupt::TakeLineCancel()) {
            terminalSession_.Discard();
            prompt_->DiscardLine();
            prompt_->SetPrompt(terminalSession_.Prompt());
        }
        prompt_->ReadAvailable();
    }
    if (socket_) {
        PumpSocket();
    }
}

void DevConsole::PumpSocket() {
    for (Platform::LocalSocketEvent& event : socket_->Poll()) {
        switch (event.kind) {
            case Platform::LocalSocketEvent::Kind::Connected:
                // The subscript creates the client's entry with a fresh session and an empty
                // buffer.
                clients_[event.client];
                socket_->Send(event.client, std::string(BANNER) + ZLua::LuaConsoleSession::PROMPT);
                break;
            case Platform::LocalSocketEvent::Kind::Data:
                // A client dropped earlier in this batch may still have data queued behind it;
                // that data is ignored.
                if (const auto found = clients_.find(event.client); found != clients_.end()) {
                    OnClientData(event.client, found->second, event.data);
                }
                break;
            case Platform::LocalSocketEvent::Kind::Closed:
                clients_.erase(event.client);
                break;
        }
    }
}

// Runs each complete line and keeps the rest: "a=1\nprint(a)\npr" runs two lines and leaves "pr"
// in partial for the next call.
void DevConsole::OnClientData(int id, Client& client, const std::string& data) {
    client.partial += data;
    for (size_t end = client.partial.find('\n'); end != std::string::npos; end = client.partial.find('\n')) {
        std::string line = client.partial.substr(0, end);
        // Removed before the line runs, so that the poll below sees just the input that came after
        // it.
        client.partial.erase(0, end + 1);
        std::string output;
        if (line.find(INTERRUPT_BYTE) != std::string::npos) {
            client.session.Discard();
        } else {
            // The interrupt may have come with the line, or come while the chunk runs.
            output = Run(client.session, line, [this, id, &client] {
                if (const size_t at = client.partial.find(INTERRUPT_BYTE); at != std::string::npos) {
                    // Takes out the one byte, so the same Ctrl-C does not also cancel a later
                    // line.
                    client.partial.erase(at, 1);
                    return true;
                }
                return socket_->TakeMarker(id, INTERRUPT_BYTE);
            });
        }
        if (!socket_->Send(id, output + client.session.Prompt())) {
            clients_.erase(id);
            // The erase destroys the object behind `client`, so nothing may use it after this
            // point.
            return;
        }
    }
    // A Ctrl-C without a line end: the chunk being typed goes.
    if (client.partial.find(INTERRUPT_BYTE) != std::string::npos) {
        client.partial.clear();
        client.session.Discard();
        socket_->Send(id, client.session.Prompt());
    } else if (client.partial.size() > MAX_LINE_BYTES) {
        // Complete lines are gone by now, so the limit applies to the unfinished line alone:
        // 1048576 bytes are still accepted, one more drops the client.
        socket_->Close(id);
        clients_.erase(id);
    }
}

}  // namespace App
