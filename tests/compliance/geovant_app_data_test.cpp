// The AppData location report against a real HTTPS server on loopback: the body as the server received it,
// when GPS is waited for and when not, and one result per report whatever the service answers, or fails to.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "compliance/geovant_app_data_body.h"
#include "compliance/geovant_app_data_reporter.h"
#include "compliance/geovant_manager.h"
#include "compliance/geovant_test_support.h"
#include "compliance/location.h"
#include "platform/device/deploy_settings.h"
#include "platform/device/radio_cells.h"
#include "platform/http/http_client.h"
#include "support/http_test_server.h"

namespace {

using Framework::Location;
using Geovant::GeovantManager;
using Geovant::GeovantStatus;
using Platform::LocationService;
using Platform::LogType;
using Platform::RadioCells;

constexpr const char* kCells =
    R"({"servingCell": {"type": "lte", "mcc": 310, "mnc": 260, "tac": 7, "ci": 1234, "rsrp": -91},)"
    R"( "otherCells": [{"type": "lte", "pci": 11}, {"type": "nr", "nci": 99}], "radioVersion": "x"})";
// The clock's start, 2026-01-01T00:00:00Z, in seconds.
constexpr int64_t kStart = 1'767'225'600;

class GeovantAppDataTest : public GeovantTest::GeovantFixture {
  protected:
    GeovantAppDataTest() : service({.tls = true, .certificateHosts = {"localhost"}}) {
        Deploy({{"http_extra_ca_file", service.CaFile().string()}});
        service.SetResponse("/v4/appdata/", {.body = R"({"statusCode": 0, "statusMsg": "accepted"})"});
        InitWith("app-1", "localhost:" + std::to_string(service.Port()));
    }

    // Submits and lets the report run: `seconds` of engine time in half-second frames, then frames without
    // time until the result is there.
    void Report(const std::string& session, double seconds = 0) {
        const size_t before = appData.size();
        GeovantManager::SubmitAppLocation(session);
        for (double t = 0; t < seconds && appData.size() == before; t += 0.5) {
            engine->Step(0.5);
        }
        ASSERT_TRUE(SettleUntil([&] { return appData.size() > before; })) << "no result for " << session;
    }

    nlohmann::ordered_json LastBody() const {
        const std::vector<TestSupport::HttpTestRequest> requests = service.Requests();
        EXPECT_FALSE(requests.empty());
        return requests.empty() ? nlohmann::ordered_json()
                                : nlohmann::ordered_json::parse(requests.back().body);
    }

    static std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : object.items()) {
            keys.push_back(key);
        }
        return keys;
    }

    // Stores a GPS fix in Location as its own routine does, then leaves the device without one.
    void PrimeFix(Platform::LocationData data) {
        LocationService::SetFix(data);
        Location::StartGPSLocation();
        LocationService::SetFix(std::nullopt);
    }

    TestSupport::HttpTestServer service;
};

TEST_F(GeovantAppDataTest, TheServiceReceivesTheFixAndTheCellsInTheDocumentedForm) {
    RadioCells::SetForTests(kCells);
    clock->Advance(1.234);
    LocationService::SetFix(Fix(40.7357, -74.1724, 12.3f, 31.5));
    Report("0123456789abcdef0123456789abcdef", 1);

    ASSERT_EQ(service.RequestCount(), 1u);
    const TestSupport::HttpTestRequest request = service.Requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v4/appdata/");
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
    const nlohmann::ordered_json body = nlohmann::ordered_json::parse(request.body);
    EXPECT_EQ(Keys(body),
              (std::vector<std::string>{"appId", "sessionId", "locations", "servingCell", "otherCells"}));
    EXPECT_EQ(body["appId"], "app-1");
    EXPECT_EQ(body["sessionId"], "0123456789abcdef0123456789abcdef");
    ASSERT_EQ(body["locations"].size(), 1u);
    const nlohmann::ordered_json& location = body["locations"][0];
    EXPECT_EQ(Keys(location), (std::vector<std::string>{"latitude", "longitude", "accuracy", "timestamp",
                                                        "method", "altitude"}));
    EXPECT_DOUBLE_EQ(location["latitude"].get<double>(), 40.7357);
    EXPECT_DOUBLE_EQ(location["longitude"].get<double>(), -74.1724);
    EXPECT_EQ(location["accuracy"].dump(), "12.3") << "the float written as the float it is";
    EXPECT_EQ(location["timestamp"], "2026-01-01T00:00:01.234+00:00");
    EXPECT_EQ(location["method"], "Platform");
    EXPECT_DOUBLE_EQ(location["altitude"].get<double>(), 31.5);
    // The bridge's cell objects pass through unchanged; members it adds beside them do not.
    const nlohmann::json cells = nlohmann::json::parse(kCells);
    EXPECT_EQ(nlohmann::json(body["servingCell"]), cells["servingCell"]);
    EXPECT_EQ(nlohmann::json(body["otherCells"]), cells["otherCells"]);

    ASSERT_EQ(appData.size(), 1u);
    EXPECT_EQ(appData[0]->sessionId, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(appData[0]->status, GeovantStatus::Success);
    EXPECT_EQ(appData[0]->nativeStatus, "0");
    EXPECT_EQ(appData[0]->message, "accepted");
    EXPECT_EQ(log.Count(LogType::Log, "[Geovant] AppData POST body: " + request.body), 1u);
    engine->StepFrames(30, 1.0);
    EXPECT_EQ(appData.size(), 1u) << "one result per report";
}

TEST_F(GeovantAppDataTest, WithoutThePermissionOnlyCellsArePostedAndNothingWaits) {
    LocationService::SetPermissionGranted(false);
    LocationService::SetFix(Fix(40.7, -74, 10));
    RadioCells::SetForTests(R"({"servingCell": {"ci": 1}})");
    GeovantManager::SubmitAppLocation("s1");
    ASSERT_TRUE(service.WaitForRequests(1, std::chrono::seconds(10))) << "posted without any frame passing";
    ASSERT_TRUE(SettleUntil([&] { return !appData.empty(); }));
    const nlohmann::ordered_json body = LastBody();
    EXPECT_EQ(Keys(body), (std::vector<std::string>{"appId", "sessionId", "servingCell"}));
    EXPECT_TRUE(ServiceCalls("LocationService").empty()) << "GPS is skipped";
}

TEST_F(GeovantAppDataTest, NoFixAndNoServingCellReportsNoFixAtOnce) {
    LocationService::SetPermissionGranted(false);
    RadioCells::SetForTests(R"({"otherCells": [{"ci": 1}], "servingCell": null})");
    GeovantManager::SubmitAppLocation("s1");
    ASSERT_EQ(appData.size(), 1u) << "no wait of 15 s";
    EXPECT_EQ(appData[0]->status, GeovantStatus::LocationUnavailable);
    EXPECT_EQ(appData[0]->nativeStatus, "NoFix");
    EXPECT_EQ(appData[0]->message, "GPS 与 WiFi/基站数据均不可用,未上报 AppData");
    EXPECT_EQ(appData[0]->sessionId, "s1");
    RadioCells::SetForTests(R"({"servingCell": [1, 2]})");
    GeovantManager::SubmitAppLocation("s2");
    ASSERT_EQ(appData.size(), 2u) << "a serving cell that is not an object does not count";
    EXPECT_EQ(appData[1]->nativeStatus, "NoFix");
    EXPECT_EQ(service.RequestCount(), 0u);
}

TEST_F(GeovantAppDataTest, ACachedFixOf299SecondsIsUsedAndOneOf301IsNot) {
    PrimeFix(Fix(51.5, -0.12, 20));
    const size_t startsAfterPriming = ServiceCalls("LocationService").size();
    clock->Advance(299);
    GeovantManager::SubmitAppLocation("fresh");
    ASSERT_TRUE(service.WaitForRequests(1, std::chrono::seconds(10))) << "posted at once from the cache";
    ASSERT_TRUE(SettleUntil([&] { return appData.size() == 1; }));
    EXPECT_EQ(ServiceCalls("LocationService").size(), startsAfterPriming) << "no new acquisition";
    EXPECT_EQ(LastBody()["locations"][0]["timestamp"], "2026-01-01T00:00:00.000+00:00");

    clock->Advance(2);
    GeovantManager::SubmitAppLocation("stale");
    engine->StepFrames(29, 0.5);
    EXPECT_EQ(appData.size(), 1u) << "still waiting for GPS after 14.5 s";
    engine->Step(0.5);
    ASSERT_EQ(appData.size(), 2u) << "given up after 30 waits";
    EXPECT_EQ(appData[1]->nativeStatus, "NoFix");
    EXPECT_GT(ServiceCalls("LocationService").size(), startsAfterPriming) << "acquisition was restarted";
    EXPECT_EQ(service.RequestCount(), 1u);
}

TEST_F(GeovantAppDataTest, AFixArrivingWhileTheReportWaitsIsPosted) {
    LocationService::SetStartupDelaySeconds(3);
    LocationService::SetFix(Fix(48.8566, 2.3522, 30));
    GeovantManager::SubmitAppLocation("s1");
    engine->StepFrames(4, 0.5);
    EXPECT_EQ(service.RequestCount(), 0u);
    Report("s1", 3);
    ASSERT_EQ(appData.size(), 1u);
    EXPECT_EQ(appData[0]->status, GeovantStatus::Success);
    EXPECT_DOUBLE_EQ(LastBody()["locations"][0]["latitude"].get<double>(), 48.8566);
    EXPECT_FALSE(LastBody()["locations"][0].contains("altitude")) << "an altitude of 0 is left out";
}

TEST_F(GeovantAppDataTest, FixesOfUnknownAccuracyOrAtZeroZeroDoNotCount) {
    RadioCells::SetForTests(R"({"servingCell": {"ci": 1}})");
    const Platform::LocationData fixes[] = {Fix(40.7, -74, 0), Fix(0, 0, 10)};
    for (const Platform::LocationData& fix : fixes) {
        LocationService::SetFix(fix);
        Report("s", 16);
        EXPECT_FALSE(LastBody().contains("locations")) << LastBody().dump();
    }
    EXPECT_EQ(service.RequestCount(), 2u);
}

TEST_F(GeovantAppDataTest, WhatTheServiceAnswersBecomesTheResult) {
    struct Case {
        TestSupport::HttpTestResponse answer;
        GeovantStatus status;
        std::string nativeStatus;
        std::string message;  // exact, or a prefix when it ends in "*"
        const char* warning;
    };
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const Case cases[] = {
        {{.body = R"({"statusCode": 0})"}, GeovantStatus::Success, "0", "Success", nullptr},
        {{.body = R"({"statusCode": 3, "statusMsg": "unknown session"})"},
         GeovantStatus::Error,
         "3",
         "unknown session (statusCode=3)",
         "[Geovant] AppData POST 业务失败: unknown session (statusCode=3)"},
        {{.body = R"({"statusCode": 7})"},
         GeovantStatus::Error,
         "7",
         "statusCode=7",
         "业务失败: statusCode=7"},
        {{.body = R"({"statusCode": -2.0, "statusMsg": 12})"},
         GeovantStatus::Error,
         "-2",
         "12 (statusCode=-2)",
         "业务失败"},
        {{.body = R"({"statusMsg": "ok"})"},
         GeovantStatus::Error,
         "NetworkError",
         R"(响应缺少 statusCode: {"statusMsg": "ok"})",
         "业务失败: 响应缺少 statusCode"},
        {{.body = R"({"statusCode": "0"})"},
         GeovantStatus::Error,
         "NetworkError",
         R"(响应缺少 statusCode: {"statusCode": "0"})",
         "业务失败"},
        {{.body = R"({"statusCode": 0.5})"},
         GeovantStatus::Error,
         "NetworkError",
         "响应缺少 statusCode: *",
         "业务失败"},
        {{.body = "[0]"}, GeovantStatus::Error, "NetworkError", "响应缺少 statusCode: [0]", "业务失败"},
        {{.body = ""}, GeovantStatus::Error, "NetworkError", "响应缺少 statusCode: ", "业务失败"},
        {{.body = "<html><body>Bad gateway</body></html>"},
         GeovantStatus::Error,
         "NetworkError",
         "响应解析失败: *",
         "业务失败: 响应解析失败: "},
        {{.body = deep}, GeovantStatus::Error, "NetworkError", "响应解析失败: *", "业务失败"},
        {{.status = 500, .body = "<html>Internal error</html>"},
         GeovantStatus::Error,
         "NetworkError",
         "*",
         "[Geovant] AppData POST 失败: "},
        {{.status = 302, .headers = {{"Location", "https://elsewhere.example/"}}},
         GeovantStatus::Error,
         "NetworkError",
         "*",
         "[Geovant] AppData POST 失败: "},
    };
    LocationService::SetPermissionGranted(false);
    RadioCells::SetForTests(R"({"servingCell": {"ci": 1}})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.body);
        service.SetResponse("/v4/appdata/", c.answer);
        appData.clear();
        log.Clear();
        Report("s1");
        ASSERT_EQ(appData.size(), 1u);
        EXPECT_EQ(appData[0]->status, c.status);
        EXPECT_EQ(appData[0]->nativeStatus, c.nativeStatus);
        const std::string& message = appData[0]->message.value_or("(null)");
        if (!c.message.empty() && c.message.back() == '*') {
            EXPECT_EQ(message.rfind(c.message.substr(0, c.message.size() - 1), 0), 0u) << message;
        } else {
            EXPECT_EQ(message, c.message);
        }
        EXPECT_EQ(log.Count(LogType::Warning, c.warning ? c.warning : "[Geovant]"), c.warning ? 1u : 0u);
        if (c.answer.status != 200) {
            EXPECT_NE(message.find(" httpCode=" + std::to_string(c.answer.status) + " resp=" + c.answer.body),
                      std::string::npos)
                << message;
        } else if (message.starts_with("响应解析失败")) {
            EXPECT_TRUE(message.ends_with(" raw=" + c.answer.body)) << message;
        }
    }
}

TEST_F(GeovantAppDataTest, AServiceThatNeverAnswersTimesOutAfterTenSecondsOfTheEngineClock) {
    LocationService::SetPermissionGranted(false);
    RadioCells::SetForTests(R"({"servingCell": {"ci": 1}})");
    service.SetBehaviour("/v4/appdata/", TestSupport::HttpTestBehaviour::NeverAnswer);
    GeovantManager::SubmitAppLocation("s1");
    ASSERT_TRUE(service.WaitForRequests(1, std::chrono::seconds(10)));
    engine->Step(9.9);
    EXPECT_TRUE(appData.empty());
    engine->Step(0.2);
    ASSERT_EQ(appData.size(), 1u);
    EXPECT_EQ(appData[0]->status, GeovantStatus::Error);
    EXPECT_EQ(appData[0]->nativeStatus, "NetworkError");
    EXPECT_EQ(appData[0]->message, "Request timeout httpCode=0 resp=");
    EXPECT_EQ(log.Count(LogType::Warning, "[Geovant] AppData POST 失败: Request timeout httpCode=0 resp="),
              1u);
    EXPECT_TRUE(service.WaitForPeerClosed(1, std::chrono::seconds(10))) << "the request was given up";
    engine->StepFrames(20, 1.0);
    EXPECT_EQ(appData.size(), 1u);
}

TEST_F(GeovantAppDataTest, ServicesThatCloseRefuseOrCannotBeTrustedEndInANetworkError) {
    LocationService::SetPermissionGranted(false);
    RadioCells::SetForTests(R"({"servingCell": {"ci": 1}})");
    service.SetBehaviour("/v4/appdata/", TestSupport::HttpTestBehaviour::CloseWithoutAnswer);
    Report("closed");
    // A server whose certificate no trusted authority signed.
    TestSupport::HttpTestServer untrusted({.tls = true, .certificateHosts = {"localhost"}});
    Geovant::GeovantAppDataReporter::Submit("untrusted", "app-1",
                                            "localhost:" + std::to_string(untrusted.Port()));
    ASSERT_TRUE(SettleUntil([&] { return appData.size() == 2; }));
    // Nobody listens on port 1.
    Geovant::GeovantAppDataReporter::Submit("refused", "app-1", "localhost:1");
    ASSERT_TRUE(SettleUntil([&] { return appData.size() == 3; }));
    for (const auto& result : appData) {
        SCOPED_TRACE(result->sessionId.value_or(""));
        EXPECT_EQ(result->status, GeovantStatus::Error);
        EXPECT_EQ(result->nativeStatus, "NetworkError");
        EXPECT_TRUE(result->message->ends_with(" httpCode=0 resp=")) << *result->message;
    }
    EXPECT_EQ(untrusted.RequestCount(), 0u);
    EXPECT_EQ(log.Count(LogType::Warning, "[Geovant] AppData POST 失败: "), 3u);
}

TEST_F(GeovantAppDataTest, AFailingOrGarbledCellReadingFallsBackToGpsWithAWarning) {
    LocationService::SetFix(Fix(40.7, -74, 10));
    PrimeFix(Fix(40.7, -74, 10));
    RadioCells::SetFailingForTests(true);
    Report("s1");
    EXPECT_EQ(log.Count(LogType::Warning,
                        "[Geovant] CollectRadioCells 失败,仅用 GPS: the telephony service is not available"),
              1u);
    EXPECT_EQ(Keys(LastBody()), (std::vector<std::string>{"appId", "sessionId", "locations"}));
    RadioCells::SetFailingForTests(false);
    for (const char* garbled : {"{\"servingCell\": ", "[1]", "<cells/>"}) {
        RadioCells::SetForTests(std::string(garbled));
        log.Clear();
        Report("s2");
        EXPECT_EQ(log.Count(LogType::Warning, "[Geovant] CollectRadioCells 失败,仅用 GPS: "), 1u) << garbled;
        EXPECT_EQ(Keys(LastBody()), (std::vector<std::string>{"appId", "sessionId", "locations"}));
    }
}

TEST_F(GeovantAppDataTest, AMissingOrUnusableConfigurationIsReportedAtOnce) {
    struct Case {
        std::optional<std::string> appId;
        std::optional<std::string> domain;
        const char* nativeStatus;
    };
    const Case cases[] = {
        {std::nullopt, "appdata.example", "ConfigMissing"},
        {"", "appdata.example", "ConfigMissing"},
        {"app-1", std::nullopt, "ConfigMissing"},
        {"app-1", "", "ConfigMissing"},
        {"app-1", "evil.example/steal?x=", "ConfigInvalid"},
        {"app-1", "user@appdata.example", "ConfigInvalid"},
        {"app-1", "https://appdata.example", "ConfigInvalid"},
        {"app-1", "appdata.example:99999", "ConfigInvalid"},
        {"app-1", "appdata.example:", "ConfigInvalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.domain.value_or("(null)"));
        appData.clear();
        Geovant::GeovantAppDataReporter::Submit("s1", c.appId, c.domain);
        ASSERT_EQ(appData.size(), 1u);
        EXPECT_EQ(appData[0]->status, GeovantStatus::NotInitialized);
        EXPECT_EQ(appData[0]->nativeStatus, c.nativeStatus);
        if (std::string(c.nativeStatus) == "ConfigMissing") {
            EXPECT_EQ(appData[0]->message, "appId/appDataDomain 未配置(GeovantConfig.lua)");
        }
    }
    for (const char* good : {"appdata.example", "localhost:8443", "127.0.0.1:443", "[::1]:8443", "[::1]"}) {
        EXPECT_TRUE(Geovant::GeovantAppDataReporter::IsHostAndPort(good)) << good;
    }
    EXPECT_EQ(service.RequestCount(), 0u);
}

TEST(GeovantAppDataBodyTest, FixTimesAreUtcToTheMillisecondTruncated) {
    const std::pair<double, const char*> cases[] = {
        {0, "1970-01-01T00:00:00.000+00:00"},
        {1714566645.123, "2024-05-01T12:30:45.123+00:00"},
        {1714566645.9999, "2024-05-01T12:30:45.999+00:00"},
        {951782400.5, "2000-02-29T00:00:00.500+00:00"},
        {-0.25, "1969-12-31T23:59:59.750+00:00"},
        {253402300799.999, "9999-12-31T23:59:59.999+00:00"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(Geovant::GeovantAppDataBody::FixTime(seconds), text) << seconds;
    }
    for (double bad : {std::nan(""), 1e300, -1e300, 253402300800.0, -62135596801.0}) {
        EXPECT_FALSE(Geovant::GeovantAppDataBody::FixTime(bad).has_value()) << bad;
    }
}

TEST(GeovantAppDataBodyTest, OnlyFixesOfKnownAccuracyAwayFromZeroZeroCount) {
    struct Case {
        double lat, lon;
        float accuracy;
        double timestamp;
        bool usable;
    };
    const Case cases[] = {
        {40.7, -74, 10, 1e9, true},
        {0, 5, 10, 1e9, true},
        {5, 0, 10, 1e9, true},
        {0, 0, 10, 1e9, false},
        {40.7, -74, 0, 1e9, false},
        {40.7, -74, -1, 1e9, false},
        {40.7, -74, 10, std::nan(""), false},
    };
    for (const Case& c : cases) {
        Location::GpsFix fix;
        fix.latitude = c.lat;
        fix.longitude = c.lon;
        fix.horizontalAccuracy = c.accuracy;
        fix.timestamp = c.timestamp;
        EXPECT_EQ(Geovant::GeovantAppDataBody::IsUsable(fix), c.usable)
            << c.lat << "," << c.lon << " " << c.accuracy;
    }
}

TEST(GeovantAppDataBodyTest, AnAltitudeOfZeroIsLeftOutAndANullSessionIsWrittenAsNull) {
    Location::GpsFix fix;
    fix.latitude = 1;
    fix.longitude = 2;
    fix.horizontalAccuracy = 3;
    fix.timestamp = kStart;
    const auto withAltitude = [&fix](double altitude) {
        fix.altitude = altitude;
        return nlohmann::json::parse(Geovant::GeovantAppDataBody::Build("a", std::nullopt, fix, {}));
    };
    EXPECT_FALSE(withAltitude(0)["locations"][0].contains("altitude"));
    EXPECT_EQ(withAltitude(-3.5)["locations"][0]["altitude"], -3.5);
    EXPECT_TRUE(withAltitude(0)["sessionId"].is_null());
    EXPECT_EQ(withAltitude(0)["locations"][0]["timestamp"], "2026-01-01T00:00:00.000+00:00");
}

}  // namespace
