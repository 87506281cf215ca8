// A heuristic for whether the device reaches the network through a VPN: the country of its network
// address differs from every country that uses the device's time zone.
//
// The source country comes through a provider that the location module installs when it has looked the
// address up; until then there is none and the answer is false. Main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Framework::Network {

class Vpn {
  public:
    using TextProvider = std::function<std::optional<std::string>()>;

    Vpn() = delete;

    // Never throws for missing data: no source country, no device zone or a zone without a country set
    // all answer false.
    static bool IsConnected();

    // The location module sets the reader of its source country code (the one found from the network
    // address); an empty function means no country is known.
    static void SetSourceCountryProvider(TextProvider provider);
    // Where the device's time-zone id comes from; an empty function restores the device's own
    // (CrossPlatform::GetDeviceTimeZoneId).
    static void SetDeviceTimeZoneProvider(TextProvider provider);
};

}  // namespace Framework::Network
