/*
 * Describes VxTcpNetwork to the script bridge: its constructor, methods, properties and event
 * callbacks. Build assembles the description once and DescribeType hands out that single instance.
 * Event handlers cross the boundary through a pair of adapters: FromScript turns a native sender
 * into a script value by way of ScriptConnectionValue, and ToScript turns the value back by way of
 * SenderFromValue. The received-message callback names no sender to convert, so it passes
 * unadapted and only its described type is changed.
 */
#include "network/vx_tcp_network_script_type.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "network/sock_stat.h"
#include "network/web_tcp_network_script_type.h"
#include "platform/engine/type_builder.h"

namespace Framework::Network {
namespace {

using Platform::Value;
using Bytes = std::vector<uint8_t>;
// The connection events as scripts see them: the sender is the connection object itself.
using ScriptEventHandler = std::function<void(const Value& sender, int32_t result, const std::string& msg)>;

// The value of the script bridge's marshal kind that makes a byte array a Lua string.
constexpr int MARSHAL_BYTES = 2;

// Yields null for a value that is no host reference, for an empty reference, and for an object
// whose type is neither VxTcpNetwork nor derived from it.
VxNetworkBase* SenderFromValue(const Value& value) {
    const auto* ref = std::get_if<Platform::HostRef>(&value);
    const Platform::TypeInfo& connectionType = DescribeType(std::type_identity<VxTcpNetwork>{});
    if (ref == nullptr || ref->type == nullptr || !ref->object ||
        !ref->type->IsSameOrSubclassOf(connectionType)) {
        return nullptr;
    }
    // The static_cast must name the same type that CastTo was asked for; the step to VxNetworkBase
    // is then an ordinary upcast on return.
    return static_cast<VxTcpNetwork*>(ref->type->CastTo(ref->object.get(), connectionType));
}

NetworkEventHandler FromScript(const ScriptEventHandler& handler) {
    // An empty handler must stay empty: wrapped in the lambda it would test as set and throw
    // std::bad_function_call when invoked.
    if (!handler) {
        return {};
    }
    return [handler](VxNetworkBase* sender, int32_t result, const std::string& msg) {
        // A connection that no shared_ptr owns has no script form; its events then name no sender.
        handler(sender != nullptr ? ScriptConnectionValue(sender->weak_from_this().lock()) : Value{}, result,
                msg);
    };
}

// Reverse of FromScript. It wraps rather than unwraps, so a script that reads an event gets a new
// function around the stored one, and assigning that back adds two more layers.
ScriptEventHandler ToScript(const NetworkEventHandler& handler) {
    if (!handler) {
        return {};
    }
    return [handler](const Value& sender, int32_t result, const std::string& msg) {
        handler(SenderFromValue(sender), result, msg);
    };
}

// The received-message callback's parameter carries the byte-string annotation, like the send calls.
Platform::FieldType ReceiveHandlerType() {
    static const std::shared_ptr<const Platform::CallableSignature> signature = [] {
        // Annotates a copy, so the signature other users of ReceivePkgHandler get from ValueTraits
        // stays as it was.
        auto annotated = std::make_shared<Platform::CallableSignature>(
            *Platform::ValueTraits<ReceivePkgHandler>::Type().signature);
        annotated->params.at(0).marshalAs = MARSHAL_BYTES;
        return annotated;
    }();
    Platform::FieldType type{Platform::FieldKind::Callable};
    type.signature = signature;
    return type;
}

// Get and Set are template arguments, so the lambdas need no captures. Both names share one pair
// of accessors: a handler assigned as OnConnect is also read back as OnConnect1.
template <NetworkEventHandler (VxNetworkBase::*Get)() const, void (VxNetworkBase::*Set)(NetworkEventHandler)>
void AddEventProperty(Platform::TypeBuilder<VxTcpNetwork>& builder, const char* field, const char* property) {
    auto get = [](const VxTcpNetwork& self) { return ToScript((self.*Get)()); };
    auto set = [](VxTcpNetwork& self, const ScriptEventHandler& handler) {
        (self.*Set)(FromScript(handler));
    };
    builder.Property(field, get, set).Property(property, get, set);
}

Platform::TypeInfo Build() {
    Platform::TypeBuilder<VxTcpNetwork> builder("Framework.Network.VxTcpNetwork");
    builder
        .Constructor([](int maxBytesOnceSent, int maxReceiveBuffer) {
            // Shared ownership matters here: FromScript finds the sender through weak_from_this,
            // which gives nothing for an object no shared_ptr owns.
            return std::make_shared<VxTcpNetwork>(maxBytesOnceSent, maxReceiveBuffer);
        })
        .Method("SetHostPort", &VxNetworkBase::SetHostPort)
        .Method("Connect", &VxNetworkBase::Connect)
        .Method("Close", [](VxTcpNetwork& self) { self.Close(); })
        .Method("IsConnect", &VxNetworkBase::IsConnect)
        .Method("UpdateNetwork", [](VxTcpNetwork& self) { self.UpdateNetwork(); })
        .Method("Dispose", [](VxTcpNetwork& self) { self.Dispose(); })
        .Method("SendMessage", [](VxTcpNetwork& self, const Bytes& msgObj) { self.SendMessage(msgObj); })
        .MarshalAs(0, MARSHAL_BYTES)
        .Method("SetTickMsgCopy",
                [](VxTcpNetwork& self, const Bytes& msgObj) { self.SetTickMsgCopy(msgObj); })
        .MarshalAs(0, MARSHAL_BYTES)
        .Method("SetTickParam", [](VxTcpNetwork& self, int countDown,
                                   int tickIntervalTime) { self.SetTickParam(countDown, tickIntervalTime); })
        .Method("SetGamePaused", [](VxTcpNetwork& self, bool paused) { self.SetGamePaused(paused); })
        .Method("CloseByManul", &VxTcpNetwork::CloseByManul)
        .Property("ClientSocket", &VxNetworkBase::ClientSocket)
        .Property("MStatus", &VxNetworkBase::MStatus)
        .Property("MIp", &VxNetworkBase::MIp)
        .Property("MPort", &VxNetworkBase::MPort)
        .Property("MMaxBytesOnceSent", &VxNetworkBase::MMaxBytesOnceSent)
        .Property("MMaxReceiveBuffer", &VxNetworkBase::MMaxReceiveBuffer)
        .Property("MGamePaused", &VxNetworkBase::MGamePaused)
        .Property("MRunning", &VxNetworkBase::MRunning)
        .Property("GTickConut", &VxTcpNetwork::GTickConut, &VxTcpNetwork::SetGTickConut)
        .Property("GTickTime", &VxTcpNetwork::GTickTime, &VxTcpNetwork::SetGTickTime);
    AddEventProperty<&VxNetworkBase::OnConnect1, &VxNetworkBase::SetOnConnect1>(builder, "OnConnect",
                                                                                "OnConnect1");
    AddEventProperty<&VxNetworkBase::OnClosed1, &VxNetworkBase::SetOnClosed1>(builder, "OnClosed",
                                                                              "OnClosed1");
    AddEventProperty<&VxNetworkBase::OnPoorNetWarning1, &VxNetworkBase::SetOnPoorNetWarning1>(
        builder, "OnPoorNetWarning", "OnPoorNetWarning1");
    auto getReceive = [](const VxTcpNetwork& self) { return self.ReceivePkgHandle1(); };
    auto setReceive = [](VxTcpNetwork& self, const ReceivePkgHandler& handler) {
        self.SetReceivePkgHandle1(handler);
    };
    builder.Property("ReceivePkgHandle", getReceive, setReceive)
        .Property("ReceivePkgHandle1", getReceive, setReceive);
    Platform::TypeInfo type = builder.Build();
    // The accessors alone give the plain callback type, so the annotated one is put in after the
    // build. Both names need it; one left out would hand its payload over without the byte-string
    // mark.
    for (Platform::MemberInfo& member : type.members) {
        if (member.name == "ReceivePkgHandle" || member.name == "ReceivePkgHandle1") {
            member.type = ReceiveHandlerType();
        }
    }
    return type;
}

}  // namespace

// Built on first use, with thread-safe initialisation. Build must not call this function itself,
// since re-entering the initialisation of a static is undefined; the handlers that do so run only
// later.
const Platform::TypeInfo& DescribeType(std::type_identity<VxTcpNetwork>) {
    static const Platform::TypeInfo type = Build();
    return type;
}

// WebTcpNetwork is tested first, so an object that matches both types is presented as that one. A
// null pointer fails both casts and ends as the empty value.
Platform::Value ScriptConnectionValue(const std::shared_ptr<VxNetworkBase>& connection) {
    if (auto web = std::dynamic_pointer_cast<WebTcpNetwork>(connection)) {
        return Platform::ValueTraits<std::shared_ptr<WebTcpNetwork>>::To(web);
    }
    if (auto tcp = std::dynamic_pointer_cast<VxTcpNetwork>(connection)) {
        return Platform::ValueTraits<std::shared_ptr<VxTcpNetwork>>::To(tcp);
    }
    return std::monostate{};
}

}  // namespace Framework::Network
