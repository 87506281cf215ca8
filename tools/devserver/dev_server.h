// The dev game server's event loop: one thread, epoll over a loopback listener and every client
// connection, so one process serves many clients at once (tests, the sample game, load tests).
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>

#include "dev_rsa_public_key.h"
#include "dev_server_options.h"
#include "dev_session.h"

namespace DevServer {

class DevServer {
  public:
    // Throws std::runtime_error when the key cannot be read or the port not bound.
    explicit DevServer(DevServerOptions options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    uint16_t Port() const { return port_; }
    // Serves until `stop` becomes non-zero (a signal handler sets it).
    void Run(const volatile std::sig_atomic_t& stop);

  private:
    void AcceptAll();
    void Handle(int handle, uint32_t events);
    void Watch(DevSession& session, bool add);
    void CloseSession(int handle);
    void WriteStats(std::chrono::steady_clock::time_point startedAt) const;

    DevServerOptions options_;
    std::optional<DevRsaPublicKey> publicKey_;
    std::mt19937 random_;
    DevServerStats stats_;
    SessionContext context_;
    int listener_ = -1;
    int epoll_ = -1;
    uint16_t port_ = 0;
    uint64_t nextId_ = 1;
    std::map<int, std::unique_ptr<DevSession>> sessions_;
};

}  // namespace DevServer
