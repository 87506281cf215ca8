// Names of socket error numbers as the connection's log lines show them ("ConnectionReset").
#pragma once

#include <string>

namespace Platform {

class SocketError {
  public:
    SocketError() = delete;

    // The name of an errno value from a socket call; "SocketError" with the number for unusual ones.
    static std::string Name(int errorNumber);
};

}  // namespace Platform
