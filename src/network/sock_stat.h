// The connection state of a game-server connection, written by the main thread and the worker.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/engine/type_info.h"

namespace Framework::Network {

enum class SOCKSTAT : int32_t {
    CLOSED = 0,
    READYFORCONNECT = 1,
    CONNECTING = 2,
    CONNECTED = 3,
    OUTOFTIMECLOSED = 4,
};

const Platform::TypeInfo& DescribeType(std::type_identity<SOCKSTAT>);

}  // namespace Framework::Network
