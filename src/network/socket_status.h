// Result codes of one worker pass and of a worker's end; a connection's OnClosed carries one of them.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/engine/type_info.h"

namespace Framework::Network {

enum class SocketStatus : int32_t {
    SocketOk = 0,
    SocketWriteException_1 = -1,
    SocketWriteException_2 = -2,
    SocketReadErrorExcept_3 = -3,
    SocketReadErrorExcept_4 = -4,
    SocketErrorNormal = -5,
    SocketSelectError = -6,
    SocketNULLPointError = -7,
    SocketWriteErrorCode = -8,
    SocketIsNoConnected = -9,
    SocketConnecting = -10,
    SocketConnectOutOfTime = -11,
};

// The member's name ("SocketIsNoConnected"), or "SocketStatusUnknown" for a value that is none.
const char* SocketStatusName(int32_t code);

const Platform::TypeInfo& DescribeType(std::type_identity<SocketStatus>);

}  // namespace Framework::Network
