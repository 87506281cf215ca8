// The other end of a game console socket (reelshell attach PATH): a prompt on this terminal whose lines go
// to the running game, and whose Ctrl-C stops the chunk running there (the byte 0x03) instead of this
// program. Ends on Ctrl-D, SIGTERM or when the game closes the socket. Main thread only.
#pragma once

#include <string>

namespace Platform {

class ConsoleClient {
  public:
    ConsoleClient() = delete;

    static constexpr char INTERRUPT_BYTE = '\x03';

    // The exit status: 0 after a clean end, 1 when the socket cannot be reached.
    static int Run(const std::string& socketPath);
};

}  // namespace Platform
