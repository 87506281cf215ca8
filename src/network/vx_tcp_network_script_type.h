// What scripts see of the game-server connection: the class "Framework.Network.VxTcpNetwork", created by
// the network manager or constructed directly, with the core's operations and callbacks (its base is
// kept out of the scripting surface, so they are described here). Messages cross as Lua byte strings;
// the event callbacks receive the connection itself as their sender.
#pragma once

#include <memory>
#include <type_traits>

#include "network/vx_tcp_network.h"
#include "platform/engine/type_info.h"
#include "platform/engine/value.h"

namespace Framework::Network {

const Platform::TypeInfo& DescribeType(std::type_identity<VxTcpNetwork>);

// A connection as scripts hold it, typed by what it is (VxTcpNetwork or WebTcpNetwork); nil for null or
// for a connection of another kind.
Platform::Value ScriptConnectionValue(const std::shared_ptr<VxNetworkBase>& connection);

}  // namespace Framework::Network
