/*
 * Builds the type record of SOCKSTAT once, on the first call; its names and numbers repeat the
 * enum by hand and must match it.
 */
#include "network/sock_stat.h"

#include "platform/engine/type_builder.h"

namespace Framework::Network {

const Platform::TypeInfo& DescribeType(std::type_identity<SOCKSTAT>) {
    static const Platform::TypeInfo type = Platform::DescribeEnum<SOCKSTAT>(
        "Framework.Network.SOCKSTAT",
        {{"CLOSED", 0}, {"READYFORCONNECT", 1}, {"CONNECTING", 2}, {"CONNECTED", 3}, {"OUTOFTIMECLOSED", 4}});
    return type;
}

}  // namespace Framework::Network
