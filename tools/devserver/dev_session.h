// One client connection of the dev game server: sends the key frame, reassembles the client's frames,
// decrypts each payload and answers it by the protocol of PROTOCOL.md. Driven by DevServer's event loop
// on its one thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "dev_rsa_public_key.h"
#include "dev_server_options.h"
#include "dev_server_stats.h"
#include "dev_session_cipher.h"

namespace DevServer {

// What every session shares: the options, the client's key and the server's random source.
struct SessionContext {
    const DevServerOptions& options;
    const DevRsaPublicKey* publicKey;  // null in plaintext mode
    std::mt19937& random;
    DevServerStats& stats;
};

class DevSession {
  public:
    DevSession(int handle, uint64_t id, SessionContext& context);
    ~DevSession();
    DevSession(const DevSession&) = delete;
    DevSession& operator=(const DevSession&) = delete;

    // Queues the key frame; false (see CloseReason) when the session cannot start.
    bool Start();
    // False when the connection is to be closed.
    bool OnReadable();
    bool OnWritable();

    bool WantsRead() const { return !stopReading_; }
    bool WantsWrite() const { return outStart_ < out_.size(); }
    int Handle() const { return handle_; }
    uint64_t Id() const { return id_; }
    const std::string& CloseReason() const { return closeReason_; }

  private:
    // Hands a complete client payload to the protocol; false to close.
    bool HandlePayload(std::span<const uint8_t> payload);
    bool HandleCommand(std::span<const uint8_t> request);
    // Queues one reply frame, encrypted when the session has a key; dropped while quiet.
    void Reply(std::span<const uint8_t> body);
    // Queues bytes as they are; dropped while quiet.
    void SendRaw(std::span<const uint8_t> bytes);
    void QueueFrame(std::span<const uint8_t> payload);
    bool Quiet() const;
    std::vector<uint8_t> RandomBytes(size_t count);
    bool Fail(std::string reason);

    static constexpr size_t MAX_PENDING_OUTPUT = 64u * 1024 * 1024;

    int handle_;
    uint64_t id_;
    SessionContext& context_;
    std::optional<DevSessionCipher> cipher_;
    std::vector<uint8_t> in_;
    std::vector<uint8_t> out_;
    size_t outStart_ = 0;
    bool stopReading_ = false;
    bool quietForever_ = false;
    std::chrono::steady_clock::time_point quietUntil_{};
    std::string closeReason_;
};

}  // namespace DevServer
