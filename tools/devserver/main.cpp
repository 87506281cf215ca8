// The dev game server: see PROTOCOL.md.
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

#include "dev_server.h"
#include "dev_server_options.h"

namespace {

// Written by the signal handler and handed to Run. A volatile sig_atomic_t is what a handler may
// portably write.
volatile std::sig_atomic_t g_stop = 0;

void RequestStop(int /*signal*/) {
    g_stop = 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    bool help = false;
    const std::optional<DevServer::DevServerOptions> options =
        DevServer::DevServerOptions::Parse(argc, argv, error, help);
    if (help) {
        std::fputs(DevServer::DevServerOptions::Usage(), stdout);
        return 0;
    }
    if (!options) {
        std::fprintf(stderr, "devserver: %s\n%s", error.c_str(), DevServer::DevServerOptions::Usage());
        return 2;
    }
    // Ignored for the whole process, so a write to a closed connection fails with an error instead
    // of ending the server.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGINT, RequestStop);
    try {
        DevServer::DevServer server(*options);
        std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(server.Port()));
        // Output to a pipe is buffered, so without the flush a program waiting for the port would
        // not see the line.
        std::fflush(stdout);
        server.Run(g_stop);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "devserver: %s\n", e.what());
        return 1;
    }
    return 0;
}
