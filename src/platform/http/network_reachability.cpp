/*
 * Works out reachability by asking Override, then FromSetting, then FromInterfaces, and stops at
 * the first that answers. Results aren't cached, so a changed setting or interface shows at the
 * next call. One non-recursive mutex guards both globals; code holding it must not call Override
 * or SetOverride.
 */
#include "platform/http/network_reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <memory>
#include <mutex>
#include <string>

#include "platform/device/deploy_settings.h"
#include "platform/engine/debug.h"

namespace Platform {
namespace {

std::mutex g_mutex;
std::optional<NetworkReachability> g_override;
// The last unusable setting that was reported, so that a check once per second does not flood the log.
std::string g_reportedBadSetting;

// Lists from getifaddrs must go back through freeifaddrs, not delete, hence the custom deleter.
struct InterfacesFree {
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

// Missing and unknown settings both give nullopt, so Current falls through to the interfaces. With
// "3", Parse finds no match and one warning is logged; repeats stay silent until a different bad
// text turns up.
std::optional<NetworkReachability> FromSetting() {
    const auto text = DeploySettings::Get("network_reachability");
    if (!text) {
        return std::nullopt;
    }
    const auto parsed = Reachability::Parse(*text);
    if (!parsed) {
        std::lock_guard lock(g_mutex);
        if (g_reportedBadSetting != *text) {
            g_reportedBadSetting = *text;
            Debug::LogWarning("Reachability: ignoring unknown network_reachability setting \"" + *text +
                              "\"");
        }
    }
    return parsed;
}

}  // namespace

NetworkReachability Reachability::Current() {
    // Tests whether a value is present, not what it is: an override of NotReachable, though 0,
    // still wins.
    if (const auto value = Override()) {
        return *value;
    }
    if (const auto value = FromSetting()) {
        return *value;
    }
    return FromInterfaces();
}

NetworkReachability Reachability::FromInterfaces() {
    ifaddrs* raw = nullptr;
    if (getifaddrs(&raw) != 0) {
        return NetworkReachability::NotReachable;
    }
    // Takes ownership only after success, so the early return inside the loop frees the list too.
    const std::unique_ptr<ifaddrs, InterfacesFree> list(raw);
    for (const ifaddrs* entry = raw; entry != nullptr; entry = entry->ifa_next) {
        // An interface may be listed without an address; the null test must precede the read of
        // sa_family.
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 ||
            (entry->ifa_flags & IFF_LOOPBACK) != 0) {
            continue;
        }
        const int family = entry->ifa_addr->sa_family;
        if (family == AF_INET || family == AF_INET6) {
            return NetworkReachability::ReachableViaLocalAreaNetwork;
        }
    }
    return NetworkReachability::NotReachable;
}

void Reachability::SetOverride(std::optional<NetworkReachability> value) {
    std::lock_guard lock(g_mutex);
    g_override = value;
}

std::optional<NetworkReachability> Reachability::Override() {
    std::lock_guard lock(g_mutex);
    return g_override;
}

std::optional<NetworkReachability> Reachability::Parse(std::string_view text) {
    for (const auto value :
         {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
          NetworkReachability::ReachableViaLocalAreaNetwork}) {
        // The match is exact, including case: "2" is accepted, "02" and " 2" are not.
        if (text == Name(value) || text == std::to_string(static_cast<int>(value))) {
            return value;
        }
    }
    return std::nullopt;
}

const char* Reachability::Name(NetworkReachability value) {
    switch (value) {
        case NetworkReachability::NotReachable:
            return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    // Reached only by a number cast to the enum from outside its three values.
    return "NotReachable";
}

}  // namespace Platform
