/*
 * Checks the VPN verdict, which is true only when the country reported for the address is not
 * among the countries of the device's time zone. Both inputs come from static provider functions
 * that the tests replace, and IsConnected() reads them on each call. Missing, blank or unknown
 * input gives false, so a failed lookup is never taken for a VPN.
 */
#include "network/vpn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/log_capture.h"

namespace {

using Framework::Network::Vpn;
using Platform::LogType;

// The lambda holds its own copy, so it stays valid after the argument is gone. An empty optional
// plays a provider that could not answer.
std::function<std::optional<std::string>()> Gives(std::optional<std::string> value) {
    return [value] { return value; };
}

class VpnTest : public ::testing::Test {
  protected:
    // Providers are static and would carry over into the next test. The tests for a missing
    // location provider and for the default zone depend on this reset.
    void TearDown() override {
        Vpn::SetSourceCountryProvider(nullptr);
        Vpn::SetDeviceTimeZoneProvider(nullptr);
    }
};

TEST_F(VpnTest, ComparesTheAddressCountryWithTheCountriesOfTheDeviceZone) {
    struct Case {
        std::optional<std::string> country;
        std::optional<std::string> zone;
        bool expected;
    };
    // Country codes are trimmed and compared without regard to case: " us " becomes US, which New
    // York's zone belongs to, so the answer is false. DE doesn't belong to it, so the answer is
    // true.
    const Case cases[] = {
        {"US", "America/New_York", false},
        {" us ", "America/New_York", false},
        {"\tgb\n", "Europe/London", false},
        {"DE", "America/New_York", true},
        // A zone several countries share, and an alias of it.
        {"HR", "Europe/Belgrade", false},
        {"ER", "Africa/Asmera", false},
        {"FR", "Europe/Belgrade", true},
        // A zone of no country says nothing about where the device is.
        {"US", "Etc/UTC", false},
        {"US", "GMT", false},
        // No evidence, no verdict.
        {std::nullopt, "America/New_York", false},
        {"", "America/New_York", false},
        {"   ", "America/New_York", false},
        {"US", "Mars/Olympus", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country.value_or("(none)") + " in " + c.zone.value_or("(none)"));
        Vpn::SetSourceCountryProvider(Gives(c.country));
        Vpn::SetDeviceTimeZoneProvider(Gives(c.zone));
        EXPECT_EQ(Vpn::IsConnected(), c.expected);
    }
}

TEST_F(VpnTest, WithoutALocationProviderThereIsNoVerdict) {
    // The zone is readable, so the missing country alone decides the result.
    Vpn::SetDeviceTimeZoneProvider(Gives("America/New_York"));
    EXPECT_FALSE(Vpn::IsConnected());
}

TEST_F(VpnTest, AnUnreadableDeviceZoneIsLoggedAndAnswersFalse) {
    Vpn::SetSourceCountryProvider(Gives("US"));
    for (const std::optional<std::string>& zone :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        // A new capture for each value, so each unreadable zone must produce exactly one entry of
        // its own.
        TestSupport::LogCapture log;
        Vpn::SetDeviceTimeZoneProvider(Gives(zone));
        EXPECT_FALSE(Vpn::IsConnected());
        EXPECT_EQ(log.Count(LogType::Error, "[Vpn] failed to read device timezone"), 1u);
    }
}

// By default the zone is the device's own, as the platform reports it (TZ here).
TEST_F(VpnTest, ReadsTheDeviceZoneByDefault) {
    const char* saved = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    ASSERT_EQ(setenv("TZ", "Europe/Berlin", 1), 0);
    Vpn::SetSourceCountryProvider(Gives("de"));
    // Both verdicts are stored while TZ is Berlin and checked only after the variable is restored.
    bool home = Vpn::IsConnected();
    Vpn::SetSourceCountryProvider(Gives("US"));
    bool abroad = Vpn::IsConnected();
    if (previous) {
        setenv("TZ", previous->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    EXPECT_FALSE(home);
    EXPECT_TRUE(abroad);
}

}  // namespace
