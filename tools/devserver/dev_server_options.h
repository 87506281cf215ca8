// The dev game server's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace DevServer {

// What the server sends as the first frame of every connection.
enum class KeyFrameMode { Normal, None, Garbage };

struct DevServerOptions {
    uint16_t port = 0;
    std::string clientPublicKeyFile;
    std::string iv;
    bool plaintext = false;
    int keyLength = 16;
    KeyFrameMode keyFrame = KeyFrameMode::Normal;
    bool acceptClose = false;
    std::optional<uint32_t> seed;
    // Every Nth spin the server answers (counted over all connections) starts with three equal symbols, so
    // that a demonstration shows a win; 0: the reels are left to chance.
    uint32_t winEvery = 0;
    uint32_t maxFrame = 16u * 1024 * 1024;
    bool verbose = false;
    // Where the figures go (DevServerStats); empty: nowhere.
    std::string statsFile;

    // Nothing, with `error` set, for a bad command line; `help` set for --help.
    static std::optional<DevServerOptions> Parse(int argc, char** argv, std::string& error, bool& help);
    static const char* Usage();
};

}  // namespace DevServer
