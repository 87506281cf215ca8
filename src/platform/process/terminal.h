// Whether a standard stream is a terminal, so that a live status line can be redrawn in place there and
// written as plain lines everywhere else (a log file, a CI job's output). Safe from any thread.
#pragma once

#include <cstdio>

namespace Platform {

class Terminal {
  public:
    Terminal() = delete;

    static bool IsTerminal(std::FILE* stream);
};

}  // namespace Platform
