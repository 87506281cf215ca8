// What scripts see of Vpn: the static class "Framework.Network.Vpn" with its VPN heuristic.
#pragma once

#include <type_traits>

#include "network/vpn.h"
#include "platform/engine/type_info.h"

namespace Framework::Network {

const Platform::TypeInfo& DescribeType(std::type_identity<Vpn>);

}  // namespace Framework::Network
