/*
 * Builds, on the first call, the script type of WebTcpNetwork: a constructor taking two sizes, and
 * a link, set by hand, to the VxTcpNetwork description as its base.
 */
#include "network/web_tcp_network_script_type.h"

#include <memory>

#include "network/vx_tcp_network_script_type.h"
#include "platform/engine/type_builder.h"

namespace Framework::Network {

const Platform::TypeInfo& DescribeType(std::type_identity<WebTcpNetwork>) {
    static const Platform::TypeInfo type = [] {
        Platform::TypeInfo info =
            Platform::TypeBuilder<WebTcpNetwork>("Framework.Network.WebTcpNetwork")
                .Constructor([](int maxBytesOnceSent, int maxReceiveBuffer) {
                    return std::make_shared<WebTcpNetwork>(maxBytesOnceSent, maxReceiveBuffer);
                })
                .Build();
        // TypeBuilder::Base wants a StaticType(); the base here is described by DescribeType.
        info.base = &DescribeType(std::type_identity<VxTcpNetwork>{});
        // The pointer arrives untyped, so it must first go back to WebTcpNetwork; casting void*
        // straight to the base would skip any address adjustment.
        info.toBase = [](void* self) -> void* {
            return static_cast<VxTcpNetwork*>(static_cast<WebTcpNetwork*>(self));
        };
        return info;
    }();
    return type;
}

}  // namespace Framework::Network
