// Test helpers for the game-server connection: a loopback peer that a test drives byte by byte, the dev
// game server as a child process, throw-away RSA keys installed as deployment settings, and a recorder
// of a connection's events and messages with a pump that waits for a condition under a time limit.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "network/vx_network_base.h"
#include "platform/net/tcp_listener.h"
#include "platform/net/tcp_socket.h"
#include "support/bytes.h"
#include "support/temp_dir.h"

namespace NetworkTest {

using namespace std::chrono_literals;

std::string Text(std::span<const uint8_t> bytes);
// A plaintext script frame: 4-byte big-endian length, then the bytes.
std::vector<uint8_t> Frame(std::string_view payload);

// One accepted connection, as the server side sees it.
class RawPeer {
  public:
    explicit RawPeer(Platform::TcpSocket socket) : socket_(std::move(socket)) {}

    bool SendAll(std::span<const uint8_t> bytes, std::chrono::milliseconds limit = 5s);
    // Exactly `count` bytes, or nothing when the limit passes or the client closes first.
    std::optional<std::vector<uint8_t>> ReadExactly(size_t count, std::chrono::milliseconds limit = 5s);
    // One frame's payload.
    std::optional<std::vector<uint8_t>> ReadFrame(std::chrono::milliseconds limit = 5s);
    // Bytes waiting to be read now.
    int Available() const { return socket_.Available(); }
    // True once the client has closed its end (all its data read and dropped).
    bool WaitClosed(std::chrono::milliseconds limit = 5s);
    Platform::TcpSocket& Socket() { return socket_; }
    void Close() { socket_.Close(); }

  private:
    Platform::TcpSocket socket_;
};

// A listener on 127.0.0.1 and a free port.
class RawServer {
  public:
    explicit RawServer(int backlog = 16);
    uint16_t Port() const { return listener_.Port(); }
    std::optional<RawPeer> Accept(std::chrono::milliseconds limit = 5s);

  private:
    Platform::TcpListener listener_;
};

// The client's RSA key pair, made once per test program with the openssl command line, and the IV.
class ConnectionKeys {
  public:
    static const ConnectionKeys& Shared();

    // Makes the deployment settings hold the private key (XML form) and the IV.
    void Install() const;
    // The key frame a server sends first: `keyText` encrypted with the client's public key (PKCS#1 v1.5).
    std::vector<uint8_t> KeyFrame(const std::string& keyText) const;

    std::filesystem::path publicKeyFile;
    std::string iv = "1234567890123456";
    std::string privateKeyXml;

  private:
    ConnectionKeys();
    TestSupport::TempDir dir_;
};

// tools/devserver as a child process; stopped (SIGTERM, then SIGKILL) when the object goes.
class DevServerProcess {
  public:
    // Extra arguments after the key options; `plaintext` starts it with --plaintext instead of keys.
    DevServerProcess(bool plaintext, std::vector<std::string> extraArguments = {});
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    uint16_t Port() const { return port_; }
    std::string ErrorOutput() const;
    // The program next to the test programs in the build tree (or $REELSHELL_DEVSERVER).
    static std::filesystem::path Executable();

  private:
    TestSupport::TempDir dir_;
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

// Calls UpdateNetwork until `done` holds or the limit passes, never hurrying the worker: for tests of
// what wakes it. True when it holds.
bool SpinPumpUntil(Framework::Network::VxNetworkBase& connection, const std::function<bool()>& done,
                   std::chrono::milliseconds limit);

// Calls UpdateNetwork until `done` holds or the limit passes; true when it holds.
bool PumpUntil(Framework::Network::VxNetworkBase& connection, const std::function<bool()>& done,
               std::chrono::milliseconds limit = 5s);

struct RecordedEvent {
    std::string kind;  // "connect", "closed", "poor"
    int result;
    std::string msg;
};

// Records a connection's events and messages (delivered on the calling thread by UpdateNetwork).
class ConnectionRecorder {
  public:
    explicit ConnectionRecorder(Framework::Network::VxNetworkBase& connection);

    size_t Count(const std::string& kind) const;
    std::vector<int> Results(const std::string& kind) const;
    // Calls UpdateNetwork until `done` holds or the limit passes.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s);
    bool PumpUntilCount(const std::string& kind, size_t count, std::chrono::milliseconds limit = 5s) {
        return PumpUntil([&] { return Count(kind) >= count; }, limit);
    }
    bool PumpUntilMessages(size_t count, std::chrono::milliseconds limit = 5s) {
        return PumpUntil([&] { return messages.size() >= count; }, limit);
    }

    Framework::Network::VxNetworkBase& connection;
    std::vector<RecordedEvent> events;
    std::vector<std::vector<uint8_t>> messages;
    // Events and messages in the order the scripts saw them: "connect 0", "closed -3", "poor 2", "msg TEXT".
    std::vector<std::string> order;
};

}  // namespace NetworkTest
