/*
 * Describes Vpn to the script engine as a static class offering IsConnected alone. The description
 * is built on the first call and then shared by later ones.
 */
#include "network/vpn_script_type.h"

#include "platform/engine/type_builder.h"

namespace Framework::Network {

const Platform::TypeInfo& DescribeType(std::type_identity<Vpn>) {
    static const Platform::TypeInfo type = Platform::TypeBuilder<Vpn>("Framework.Network.Vpn")
                                               .StaticClass()
                                               .StaticMethod("IsConnected", [] { return Vpn::IsConnected(); })
                                               .Build();
    return type;
}

}  // namespace Framework::Network
