// The persistent component that creates game-server connections for the scripts, owns them until they
// are disposed, and pumps every one of them once per frame so that their messages and events reach the
// scripts on the main thread. Main thread only; the connections' workers never touch the list.
#pragma once

#include <memory>
#include <vector>

#include "network/vx_network_base.h"
#include "network/vx_tcp_network.h"
#include "platform/engine/clock.h"
#include "platform/engine/type_info.h"
#include "util/mono_singleton.h"

namespace Framework::Network {

class NetworkManager : public MonoSingleton<NetworkManager> {
  public:
    // The send limit is kept for the connections' record, not enforced; the receive buffer bounds one
    // incoming frame to MAX_RECEIVE_BUFFER - 4 payload bytes.
    static constexpr int MAX_BYTES_ONCE_SENT = 2097152;
    static constexpr int MAX_RECEIVE_BUFFER = 10485760;

    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    // A new connection in the list; the caller sets host, port, heartbeat and callbacks, then connects.
    std::shared_ptr<VxTcpNetwork> CreateConnection();
    // Null: nothing. Otherwise removes it from the list (when there) and disposes it.
    void DisposeSocket(VxNetworkBase* socket);
    void DisposeSocket(const std::shared_ptr<VxNetworkBase>& socket) { DisposeSocket(socket.get()); }

    const std::vector<std::shared_ptr<VxNetworkBase>>& SocketList() const { return socketList; }

    // The clock of connections created from now on (tests drive it by hand); the system clock by default.
    void SetConnectionClock(std::shared_ptr<const Platform::IClock> clock) {
        connectionClock_ = std::move(clock);
    }

    void Update() override;
    // Disposes every connection in the list, then empties it.
    void Dispose() override;

  private:
    std::vector<std::shared_ptr<VxNetworkBase>> socketList;
    std::shared_ptr<const Platform::IClock> connectionClock_;
};

}  // namespace Framework::Network
