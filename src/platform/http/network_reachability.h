// Whether the device has a network at all, in the engine's terms, for the update flow's network check.
//
// Headless rule: reachable via the local area network when any interface other than loopback is up and has
// an IPv4 or IPv6 address; otherwise not reachable. Nothing probes the internet: a network that is up is
// taken as reachable, and the requests themselves find out the rest. Overrides, strongest first: the value
// set by SetOverride, then the deployment setting "network_reachability" (the value's name, such as
// "NotReachable", or its number 0, 1, 2). All members are safe from any thread.
#pragma once

#include <optional>
#include <string_view>

namespace Platform {

enum class NetworkReachability : int {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

class Reachability {
  public:
    Reachability() = delete;

    static NetworkReachability Current();
    static bool IsReachable() { return Current() != NetworkReachability::NotReachable; }
    // What the interfaces alone say.
    static NetworkReachability FromInterfaces();

    static void SetOverride(std::optional<NetworkReachability> value);
    static std::optional<NetworkReachability> Override();

    // "NotReachable", "ReachableViaCarrierDataNetwork", "ReachableViaLocalAreaNetwork" or "0", "1", "2";
    // nothing for any other text.
    static std::optional<NetworkReachability> Parse(std::string_view text);
    static const char* Name(NetworkReachability value);
};

}  // namespace Platform
