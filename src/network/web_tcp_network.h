// A second connection class for scripts, with exactly the behaviour of VxTcpNetwork.
#pragma once

#include "network/vx_tcp_network.h"

namespace Framework::Network {

class WebTcpNetwork final : public VxTcpNetwork {
  public:
    using VxTcpNetwork::VxTcpNetwork;
};

}  // namespace Framework::Network
