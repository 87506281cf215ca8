// The game console of a run: a Lua prompt on the terminal (--console) and on a Unix socket
// (--console-socket PATH) that runs chunks in the game's script domain between frames. On the terminal,
// Ctrl-C stops a running chunk or drops the line being typed, and Ctrl-D quits the game; a socket client
// sends the byte 0x03 for Ctrl-C. Off unless asked for; the socket is 0600 and local only. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "lua_bridge/devtools/lua_console_session.h"
#include "platform/devtools/local_socket_server.h"
#include "platform/devtools/terminal_prompt.h"
#include "platform/engine/script_interrupt.h"

namespace App {

class DevConsole {
  public:
    static constexpr char INTERRUPT_BYTE = '\x03';

    // Null, with the reason, when the socket cannot be made (the terminal prompt always opens).
    static std::unique_ptr<DevConsole> Open(bool terminal, const std::string& socketPath, std::string& error);
    ~DevConsole();

    // Reads the terminal and the socket and runs what is complete. Between frames.
    void Pump();

  private:
    struct Client {
        ZLua::LuaConsoleSession session;
        std::string partial;  // the line being received
    };

    void OpenTerminal();
    void OnTerminalLine(std::optional<std::string> line);
    void PumpSocket();
    void OnClientData(int id, Client& client, const std::string& data);
    // Runs the line in `session` with Ctrl-C armed; `poll` tells of an interrupt from elsewhere.
    static std::string Run(ZLua::LuaConsoleSession& session, const std::string& line,
                           std::function<bool()> poll);

    std::unique_ptr<Platform::TerminalPrompt> prompt_;
    std::optional<Platform::ScriptInterrupt::Prompt> promptScope_;
    ZLua::LuaConsoleSession terminalSession_;
    std::unique_ptr<Platform::LocalSocketServer> socket_;
    std::map<int, Client> clients_;
};

}  // namespace App
