/*
 * Creates connections, lists them and drives them from Update, and describes itself to scripts
 * through a type record built on first use. The list shares ownership with whoever else holds a
 * connection. Connection callbacks can re-enter the manager while it walks the list, so Update and
 * both disposal paths hold their own references and do not rely on the list staying as it was.
 */
#include "network/network_manager.h"

#include <algorithm>
#include <exception>

#include "network/vx_tcp_network_script_type.h"
#include "platform/engine/type_builder.h"
#include "util/logger.h"

namespace Framework::Network {

// Scripts reach the manager through Instance; the connections cross as VxTcpNetwork objects.
const Platform::TypeInfo& NetworkManager::StaticType() {
    static const Platform::TypeInfo type = [] {
        Platform::TypeInfo info =
            Platform::TypeBuilder<NetworkManager>("Framework.Network.NetworkManager")
                .Base<Platform::MonoBehaviour>()
                .Creatable()
                .StaticProperty("Instance", [] { return Platform::Ref<NetworkManager>(Instance()); })
                .Method("CreateConnection", &NetworkManager::CreateConnection)
                .Method("DisposeSocket",
                        [](NetworkManager& self, const std::shared_ptr<VxTcpNetwork>& socket) {
                            // An empty pointer from a script arrives as null, which DisposeSocket
                            // ignores.
                            self.DisposeSocket(socket.get());
                        })
                .Property("SocketList",
                          [](const NetworkManager& self) {
                              // Built anew on each read, so a script gets a snapshot and cannot
                              // alter the manager's list through it.
                              auto list = std::make_shared<Platform::ValueList>();
                              list->items.reserve(self.SocketList().size());
                              for (const std::shared_ptr<VxNetworkBase>& socket : self.SocketList()) {
                                  list->items.push_back(ScriptConnectionValue(socket));
                              }
                              return Platform::Value{list};
                          })
                .Build();
        // The getter returns a bare Value, which does not tell what the list holds, so the
        // member's type is set by hand to a list of VxTcpNetwork.
        for (Platform::MemberInfo& member : info.members) {
            if (member.name == "SocketList") {
                member.type = Platform::ValueTraits<std::vector<std::shared_ptr<VxTcpNetwork>>>::Type();
            }
        }
        return info;
    }();
    return type;
}

const Platform::TypeInfo& NetworkManager::GetTypeInfo() const {
    return StaticType();
}

std::shared_ptr<VxTcpNetwork> NetworkManager::CreateConnection() {
    auto connection =
        std::make_shared<VxTcpNetwork>(MAX_BYTES_ONCE_SENT, MAX_RECEIVE_BUFFER, connectionClock_);
    // The list becomes a second owner: a caller that drops its pointer does not end the
    // connection.
    socketList.push_back(connection);
    return connection;
}

void NetworkManager::DisposeSocket(VxNetworkBase* socket) {
    if (socket == nullptr) {
        return;
    }
    // The list may hold the last owner; keep the connection alive until its disposal has finished.
    std::shared_ptr<VxNetworkBase> keep;
    const auto found =
        std::find_if(socketList.begin(), socketList.end(),
                     [socket](const std::shared_ptr<VxNetworkBase>& s) { return s.get() == socket; });
    // The entry goes before the disposal, so code that runs during Dispose no longer finds the
    // connection in the list. A socket that was not listed is still disposed below.
    if (found != socketList.end()) {
        keep = *found;
        socketList.erase(found);
    }
    socket->Dispose();
}

void NetworkManager::Update() {
    // A callback may create or dispose connections: the length is read afresh at every step.
    for (size_t i = 0; i < socketList.size(); ++i) {
        // A copy, not a reference: a callback may erase this entry or make the vector reallocate
        // while UpdateNetwork is still running.
        const std::shared_ptr<VxNetworkBase> connection = socketList[i];
        if (connection) {
            connection->UpdateNetwork();
        }
    }
}

void NetworkManager::Dispose() {
    std::vector<std::shared_ptr<VxNetworkBase>> connections;
    // The list is emptied first, so a callback that creates or disposes a connection cannot change
    // the vector being walked.
    connections.swap(socketList);
    for (const std::shared_ptr<VxNetworkBase>& connection : connections) {
        if (!connection) {
            continue;
        }
        // Caught per connection, so that one failure does not keep the others from being disposed.
        try {
            connection->Dispose();
        } catch (const std::exception& e) {
            Logger::LogError(std::string("NetworkManager: disposing a connection failed: ") + e.what());
        }
    }
    MonoSingleton<NetworkManager>::Dispose();
}

}  // namespace Framework::Network
