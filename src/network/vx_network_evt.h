// One pending connection event, queued by the worker (or the main thread) and delivered on the main
// thread by UpdateNetwork.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Framework::Network {

class VxNetworkBase;

// The connection events' callback: (sender, result, message).
using NetworkEventHandler =
    std::function<void(VxNetworkBase* sender, int32_t result, const std::string& msg)>;

struct VxNetworkEvt {
    VxNetworkBase* sender = nullptr;
    int32_t result = 0;
    std::string msg;
    NetworkEventHandler evtHandle;
};

}  // namespace Framework::Network
