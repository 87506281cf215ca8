/*
 * Maps socket result codes to their names and describes the enum to the engine's type system. Both
 * functions read one table, so a name in a log and the name in the type description cannot differ.
 */
#include "network/socket_status.h"

#include "platform/engine/type_builder.h"

namespace Framework::Network {
namespace {

struct StatusName {
    SocketStatus status;
    const char* name;
};

// A new enumerator needs a row here; without one its code is reported as unknown and is absent
// from the type description.
constexpr StatusName kStatusNames[] = {
    {SocketStatus::SocketOk, "SocketOk"},
    {SocketStatus::SocketWriteException_1, "SocketWriteException_1"},
    {SocketStatus::SocketWriteException_2, "SocketWriteException_2"},
    {SocketStatus::SocketReadErrorExcept_3, "SocketReadErrorExcept_3"},
    {SocketStatus::SocketReadErrorExcept_4, "SocketReadErrorExcept_4"},
    {SocketStatus::SocketErrorNormal, "SocketErrorNormal"},
    {SocketStatus::SocketSelectError, "SocketSelectError"},
    {SocketStatus::SocketNULLPointError, "SocketNULLPointError"},
    {SocketStatus::SocketWriteErrorCode, "SocketWriteErrorCode"},
    {SocketStatus::SocketIsNoConnected, "SocketIsNoConnected"},
    {SocketStatus::SocketConnecting, "SocketConnecting"},
    {SocketStatus::SocketConnectOutOfTime, "SocketConnectOutOfTime"},
};

}  // namespace

// Takes a raw integer, so a code outside the enum is accepted and falls through to the unknown
// name. The returned literals live for the whole program and need no freeing.
const char* SocketStatusName(int32_t code) {
    for (const StatusName& entry : kStatusNames) {
        if (static_cast<int32_t>(entry.status) == code) {
            return entry.name;
        }
    }
    return "SocketStatusUnknown";
}

const Platform::TypeInfo& DescribeType(std::type_identity<SocketStatus>) {
    // Built once on first use, so later calls return the same object.
    static const Platform::TypeInfo type = [] {
        std::vector<Platform::EnumEntry> entries;
        for (const StatusName& entry : kStatusNames) {
            entries.push_back({entry.name, static_cast<int64_t>(entry.status)});
        }
        return Platform::DescribeEnum<SocketStatus>("Framework.Network.SocketStatus", std::move(entries));
    }();
    return type;
}

}  // namespace Framework::Network
