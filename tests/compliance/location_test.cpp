/*
 * Tests how a position is obtained, stored as text, aged and turned into a region code, and how
 * these values feed the VPN check and the BI reports. A simulated location service supplies the
 * fixes, and a local HTTP server plays the reverse geocoder. Starting the location reads a fix at
 * once or through a routine that advances with the frames; a stored fix then triggers the region
 * lookup. Location, the service and the providers hold static state, so the fixture resets them
 * around each test. Service delays pass in simulated frame time, but the HTTP lookup takes real
 * time.
 */
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "compliance/location.h"
#include "network/vpn.h"
#include "platform/device/deploy_settings.h"
#include "platform/device/location_service.h"
#include "platform/http/http_client.h"
#include "platform/sdk/service_log.h"
#include "services/analytics_bi.h"
#include "support/engine_fixture.h"
#include "support/http_test_server.h"

using Framework::Location;
using Platform::LocationData;
using Platform::LocationService;
using Platform::LogType;

namespace {

class LocationTest : public TestSupport::EngineTest {
  protected:
    LocationTest() {
        Location::ResetForTests();
        LocationService::ResetForTests();
        Platform::ServiceLog::ClearRecent();
        geocoder.SetResponse("/data/reverse-geocode-client",
                             {.body = R"({"principalSubdivisionCode": "US-NJ"})"});
        // Points the lookup at the local server, which by default answers with the code US-NJ.
        Platform::DeploySettings::LoadFromText(
            nlohmann::json{{"reverse_geocode_base_url", geocoder.Url("/")}}.dump());
    }
    ~LocationTest() override {
        // The engine belongs to the base fixture and would otherwise outlive the geocoder, a
        // member of this class that is destroyed first. It also has to be gone before the static
        // state below is cleared.
        engine.reset();
        Location::ResetForTests();
        LocationService::ResetForTests();
        // Empty functions take out the providers that Initialize and the tests installed, so they
        // do not carry over to other tests.
        Framework::Network::Vpn::SetSourceCountryProvider({});
        Framework::Network::Vpn::SetDeviceTimeZoneProvider({});
        Framework::AnalyticsBI::SetLocationSource({});
        Platform::DeploySettings::Clear();
    }

    // The altitude is a fixed 12.5, which lets a test check that it travels with the fix.
    static LocationData Fix(double lat, double lon, float accuracy) {
        LocationData data;
        data.latitude = lat;
        data.longitude = lon;
        data.altitude = 12.5;
        data.horizontalAccuracy = accuracy;
        return data;
    }

    // Frames until the condition holds; the lookup travels in real time, hence the real-time limit.
    bool RunUntil(const std::function<bool()>& condition) {
        // Uses the steady clock because the limit has to follow real time, however far the frames
        // have advanced the simulated one.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            Frame();
            // Gives the network a moment between frames instead of spinning at full speed.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Both conditions are needed. The server's count rises while the client may still be handling
    // the answer, and the client has nothing active before the request has begun.
    bool LookupsSettled(size_t requests) {
        return RunUntil(
            [&] { return geocoder.RequestCount() >= requests && Platform::HttpClient::ActiveCount() == 0; });
    }

    // Counts the recorded starts and also checks the accuracy and distance asked for in each of
    // them.
    static size_t ServiceStarts() {
        size_t starts = 0;
        for (const nlohmann::json& line : Platform::ServiceLog::Recent()) {
            if (line.value("service", "") == "LocationService" && line.value("call", "") == "Start") {
                EXPECT_EQ(line["args"]["desiredAccuracy"], 100);
                EXPECT_EQ(line["args"]["updateDistance"], 10);
                ++starts;
            }
        }
        return starts;
    }

    TestSupport::HttpTestServer geocoder;
};

TEST_F(LocationTest, FieldsAreNullUntilSet) {
    EXPECT_FALSE(Location::SrcCity().has_value());
    EXPECT_FALSE(Location::SrcRegionCode().has_value());
    Location::SetSrcIp("203.0.113.7");
    EXPECT_EQ(Location::SrcIp(), "203.0.113.7");
    Location::GpsFix fix;
    EXPECT_FALSE(Location::TryGetFreshGpsFix(300, fix));
}

TEST_F(LocationTest, AFixIsStoredWithItsCoordinateTextsAndTheRegionIsLookedUp) {
    LocationService::SetFix(Fix(40.7128, -74.006, 15));
    // No frame runs between this call and the checks below, so the fix must have been read, and
    // the service stopped again, within the call itself.
    Location::StartGPSLocation();
    EXPECT_FALSE(Location::IsGpsAcquiring()) << "a service that is ready at once reads at once";
    EXPECT_EQ(Location::SrcLat(), "40.7128");
    EXPECT_EQ(Location::SrcLon(), "-74.006");
    EXPECT_EQ(LocationService::Status(), Platform::LocationServiceStatus::Stopped);
    EXPECT_EQ(ServiceStarts(), 1u);

    ASSERT_TRUE(LookupsSettled(1));
    // The request may be finished before the region has been stored, hence this second wait on the
    // result.
    ASSERT_TRUE(RunUntil([] { return Location::SrcRegionCode().has_value(); }));
    EXPECT_EQ(Location::SrcRegionCode(), "NJ");
    EXPECT_EQ(geocoder.Requests()[0].target,
              "/data/reverse-geocode-client?latitude=40.7128&longitude=-74.006&localityLanguage=en");
    EXPECT_EQ(log.Count(LogType::Log, "TryFillRegionCodeFromBigDataCloud NJ"), 1u);

    Location::GpsFix fix;
    // The test never advances the clock, so the fix has age 0 and even a maximum age of 0 accepts
    // it.
    ASSERT_TRUE(Location::TryGetFreshGpsFix(0, fix));
    EXPECT_DOUBLE_EQ(fix.latitude, 40.7128);
    EXPECT_DOUBLE_EQ(fix.altitude, 12.5);
    EXPECT_FLOAT_EQ(fix.horizontalAccuracy, 15);
}

TEST_F(LocationTest, AFixIsFreshUpToItsMaximumAgeInclusive) {
    LocationService::SetFix(Fix(40.7, -74, 15));
    Location::StartGPSLocation();
    Location::GpsFix fix;
    // At age 300 a limit of 300 still accepts the fix, and at age 301 it does not. The last check
    // passes with a limit of 301, so an outdated fix is refused but not thrown away.
    clock->Advance(300);
    EXPECT_TRUE(Location::TryGetFreshGpsFix(300, fix));
    clock->Advance(1);
    EXPECT_FALSE(Location::TryGetFreshGpsFix(300, fix));
    EXPECT_DOUBLE_EQ(fix.latitude, 0) << "the out value is cleared";
    EXPECT_TRUE(Location::TryGetFreshGpsFix(301, fix));
}

TEST_F(LocationTest, AFixOfUnknownAccuracyIsNeverFresh) {
    // An accuracy of 0 stands for unknown. The coordinates are still stored as text; just the
    // freshness query refuses the fix.
    LocationService::SetFix(Fix(40.7, -74, 0));
    Location::StartGPSLocation();
    Location::GpsFix fix;
    EXPECT_FALSE(Location::TryGetFreshGpsFix(1000, fix));
    EXPECT_EQ(Location::SrcLat(), "40.7");
}

TEST_F(LocationTest, NoPermissionNoFixOrAZeroReadingLeaveEverythingAsItWas) {
    // A usable fix is in place, so the missing permission alone must keep the service from being
    // started.
    LocationService::SetPermissionGranted(false);
    LocationService::SetFix(Fix(40.7, -74, 15));
    Location::StartGPSLocation();
    EXPECT_EQ(ServiceStarts(), 0u);

    LocationService::SetPermissionGranted(true);
    LocationService::SetFix(std::nullopt);
    Location::StartGPSLocation();
    EXPECT_FALSE(Location::SrcLat().has_value());

    // Latitude and longitude both 0 count as no reading, even with a plausible accuracy.
    LocationService::SetFix(Fix(0, 0, 15));
    Location::StartGPSLocation();
    EXPECT_FALSE(Location::SrcLat().has_value());
    Location::GpsFix fix;
    EXPECT_FALSE(Location::TryGetFreshGpsFix(1000, fix));
    EXPECT_FALSE(Location::IsGpsAcquiring());
    EXPECT_EQ(geocoder.RequestCount(), 0u);
}

TEST_F(LocationTest, TheRoutineWaitsForAStartingServiceAndASecondStartBeginsNothing) {
    LocationService::SetStartupDelaySeconds(5);
    LocationService::SetFix(Fix(51.5, -0.12, 20));
    Location::StartGPSLocation();
    EXPECT_TRUE(Location::IsGpsAcquiring());
    Location::StartGPSLocation();
    EXPECT_EQ(ServiceStarts(), 1u);
    // 240 frames of 1/60 second make 4 seconds, short of the 5-second startup. The 120 frames
    // after that bring it to 6 seconds, so the fix has arrived by then.
    engine->StepFrames(4 * 60, 1.0 / 60);
    EXPECT_FALSE(Location::SrcLat().has_value());
    engine->StepFrames(2 * 60, 1.0 / 60);
    EXPECT_FALSE(Location::IsGpsAcquiring());
    EXPECT_EQ(Location::SrcLat(), "51.5");
}

TEST_F(LocationTest, AServiceStillStartingAfterTwentySecondsIsGivenUp) {
    // The service would be ready after 25 seconds, but just 21 are stepped. The attempt must
    // therefore have ended by itself, with the service stopped.
    LocationService::SetStartupDelaySeconds(25);
    LocationService::SetFix(Fix(51.5, -0.12, 20));
    Location::StartGPSLocation();
    engine->StepFrames(21 * 60, 1.0 / 60);
    EXPECT_FALSE(Location::IsGpsAcquiring());
    EXPECT_FALSE(Location::SrcLat().has_value());
    EXPECT_EQ(LocationService::Status(), Platform::LocationServiceStatus::Stopped);
}

TEST_F(LocationTest, TheDeploymentCanProvideTheFix) {
    // The refused texts have too few values, a latitude beyond 90, the wrong separator, or nothing
    // at all. The accepted one below allows spaces after the commas and carries the altitude as
    // its fourth value.
    EXPECT_FALSE(LocationService::ParseFix("40.7,-74").has_value());
    EXPECT_FALSE(LocationService::ParseFix("91,0,5").has_value());
    EXPECT_FALSE(LocationService::ParseFix("40.7;-74;5").has_value());
    EXPECT_FALSE(LocationService::ParseFix("").has_value());
    Platform::DeploySettings::LoadFromText(R"({"gps_fix": "48.8566, 2.3522, 30, 35"})");
    Location::StartGPSLocation();
    Location::GpsFix fix;
    ASSERT_TRUE(Location::TryGetFreshGpsFix(10, fix));
    EXPECT_DOUBLE_EQ(fix.longitude, 2.3522);
    EXPECT_DOUBLE_EQ(fix.altitude, 35);

    // Forgets the first fix; otherwise its latitude would still be there and hide the effect of
    // the denied permission.
    Location::ResetForTests();
    Platform::DeploySettings::LoadFromText(
        R"({"gps_fix": "48.8566, 2.3522, 30", "location_permission": "denied"})");
    Location::StartGPSLocation();
    EXPECT_FALSE(Location::SrcLat().has_value());
}

TEST_F(LocationTest, RegionPartTakesTheTextAfterTheLastDash) {
    // If nothing follows the last dash, the whole code is returned, so "US-" stays "US-". With
    // several dashes the last one decides: "GB-ENG-LND" gives "LND".
    const std::pair<const char*, const char*> cases[] = {{"US-NJ", "NJ"},       {"US-", "US-"}, {"NJ", "NJ"},
                                                         {"GB-ENG-LND", "LND"}, {"", ""},       {"-", "-"}};
    for (const auto& [code, expected] : cases) {
        EXPECT_EQ(Location::RegionPart(code), expected) << code;
    }
}

TEST_F(LocationTest, AnExistingRegionCodeIsKeptUnlessForced) {
    // Setting the coordinates by hand lets the lookup run without a location service.
    Location::SetSrcLat("40.7");
    Location::SetSrcLon("-74");
    Location::SetSrcRegionCode("PA");
    // Without force the existing PA is kept and no request goes out; the forced call below
    // replaces it with NJ.
    Location::TryFillRegionCodeFromBigDataCloud(false);
    Frame();
    EXPECT_EQ(geocoder.RequestCount(), 0u);
    Location::TryFillRegionCodeFromBigDataCloud(true);
    ASSERT_TRUE(RunUntil([] { return Location::SrcRegionCode() == "NJ"; }));

    Location::SetSrcLon("");
    Location::TryFillRegionCodeFromBigDataCloud(true);
    Frame();
    EXPECT_EQ(geocoder.RequestCount(), 1u) << "no lookup without both coordinates";
}

TEST_F(LocationTest, FailedOrUnreadableLookupsChangeNothingAndReportNothing) {
    // Each answer fails at a different point: the status, the JSON syntax, the document's type, a
    // missing key, and a code that is not text. The first has a readable body, so the status alone
    // must rule it out.
    const TestSupport::HttpTestResponse answers[] = {
        {.status = 500, .body = R"({"principalSubdivisionCode": "US-NY"})"},
        {.body = "not json"},
        {.body = R"(["US-NY"])"},
        {.body = R"({"principalSubdivision": "New York"})"},
        {.body = R"({"principalSubdivisionCode": 36})"},
    };
    Location::SetSrcLat("40.7");
    Location::SetSrcLon("-74");
    // PA serves as a marker. A forced lookup would overwrite it on success, so finding it
    // unchanged shows that the answer was dropped.
    Location::SetSrcRegionCode("PA");
    size_t requests = 0;
    for (const TestSupport::HttpTestResponse& answer : answers) {
        geocoder.SetResponse("/data/reverse-geocode-client", answer);
        log.Clear();
        Location::TryFillRegionCodeFromBigDataCloud(true);
        // The server's request count runs on through the loop, so row n waits for request n.
        ASSERT_TRUE(LookupsSettled(++requests));
        // A few more frames let a late result show itself before the checks.
        engine->StepFrames(3, 1.0 / 60);
        EXPECT_EQ(Location::SrcRegionCode(), "PA") << answer.body;
        EXPECT_EQ(log.Count(LogType::Error) + log.Count(LogType::Warning), 0u) << answer.body;
    }
}

TEST_F(LocationTest, InitializeFeedsTheVpnCheckAndTheBiReports) {
    Location::Initialize();
    // Fixes the device's zone to Berlin, so the outcome depends on the source country alone: US
    // does not fit the zone and counts as a VPN, DE fits and does not.
    Framework::Network::Vpn::SetDeviceTimeZoneProvider(
        [] { return std::optional<std::string>("Europe/Berlin"); });
    EXPECT_FALSE(Framework::Network::Vpn::IsConnected()) << "no source country known yet";
    Location::SetSrcCountryCode("US");
    EXPECT_TRUE(Framework::Network::Vpn::IsConnected());
    Location::SetSrcCountryCode("DE");
    EXPECT_FALSE(Framework::Network::Vpn::IsConnected());

    Location::SetSrcRegionCode("NJ");
    Location::SetSrcCity("Newark");
    // The region code is reported under the key "province".
    const nlohmann::json payload =
        nlohmann::json::parse(Framework::AnalyticsBI::BuildPayload("bi_test", nullptr));
    EXPECT_EQ(payload["province"], "NJ");
    EXPECT_EQ(payload["city"], "Newark");
}

}  // namespace
