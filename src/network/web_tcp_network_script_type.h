// What scripts see of the second connection class: "Framework.Network.WebTcpNetwork", constructed like
// VxTcpNetwork and offering everything VxTcpNetwork offers.
#pragma once

#include <type_traits>

#include "network/web_tcp_network.h"
#include "platform/engine/type_info.h"

namespace Framework::Network {

const Platform::TypeInfo& DescribeType(std::type_identity<WebTcpNetwork>);

}  // namespace Framework::Network
