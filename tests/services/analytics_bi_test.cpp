/*
 * Sends BI reports to an HTTP server inside the test and checks the request that arrives, or that
 * none does. ReportCenter::Report2Bi starts a post as an engine routine, which advances only while
 * frames run, so the tests step frames until the server has seen enough requests or the routines
 * have ended. Failures are provoked through the server's response and behaviour or through the
 * settings. Whatever happens, the access token in the collector address must stay out of the log.
 */
#include "services/analytics_bi.h"

#include "boot/version_manager.h"
#include "platform/engine/time.h"
#include "services/analytics_fixture.h"
#include "services/cross_platform.h"
#include "support/http_test_server.h"

namespace {

using Framework::AnalyticsBI;
using Framework::ReportCenter;
using TestSupport::HttpTestBehaviour;
using TestSupport::HttpTestServer;

class AnalyticsBiTest : public AnalyticsTesting::AnalyticsTest {
  protected:
    // The base fixture and the server member are both built before this body runs, so Configure
    // and the server's address are ready to use. The answer is set first, so the address already
    // responds once the settings point to it.
    AnalyticsBiTest() {
        server.SetResponse("/api/callback", {.status = 200, .body = R"({"code":0})"});
        Configure(DefaultSettings(CollectorUrl()));
    }

    // The access token travels in the query string, which is why logged addresses are expected to
    // end before the "?".
    std::string CollectorUrl() const {
        return server.Url("/api/callback?token=" + AnalyticsTesting::kBiAccessToken);
    }

    // The count is a total since the server was created, so a second wait in the same test asks
    // for 2, not 1. The short wait gives the server time to work between frames without holding
    // the frames up.
    bool FramesUntilRequests(size_t count) {
        return FramesUntil([&] { return server.WaitForRequests(count, std::chrono::milliseconds(2)); });
    }

    // Frames until every post routine has ended (the engine's routines are the hub's posts here).
    bool FramesUntilPostsEnd() {
        return FramesUntil([&] { return engine->RoutineCount() == 0; });
    }

    // Throws on a body that is not JSON, which fails the test. Keys come out sorted in this type,
    // so it cannot be used to check their order.
    static nlohmann::json Body(const TestSupport::HttpTestRequest& request) {
        return nlohmann::json::parse(request.body);
    }

    HttpTestServer server;
};

TEST_F(AnalyticsBiTest, ThePostCarriesTheTwelveKeysInOrderToTheConfiguredEndpoint) {
    // Both sources are replaced before the report, so the expected fields do not depend on the
    // machine running the test.
    AnalyticsBI::SetLocationSource([] { return AnalyticsBI::LocationFields{"NJ", "Newark"}; });
    AnalyticsBI::SetDeviceSource([] { return AnalyticsBI::DeviceFields{"Pixel 8", "United States", "US"}; });
    const int64_t sentAt = Platform::Time::UtcNowMilliseconds();

    ReportCenter::Report2Bi("bi_spin", std::string(R"({"bet":100})"));
    ASSERT_TRUE(FramesUntilRequests(1));

    const auto request = server.Requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/callback?token=" + AnalyticsTesting::kBiAccessToken);
    EXPECT_EQ(request.Header("content-type"), "application/json");
    // The token in the address is the only credential sent; no header repeats it.
    EXPECT_EQ(request.Header("authorization"), std::nullopt);

    // ordered_json keeps the keys as they arrived. The plain json type would sort them and hide a
    // wrong order.
    const nlohmann::ordered_json body = nlohmann::ordered_json::parse(request.body);
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"machine_code", "app_id", "apk_version", "brand", "country",
                                              "country_code", "province", "city", "platform", "ts", "event",
                                              "event_data"}));
    EXPECT_EQ(body["machine_code"], Framework::CrossPlatform::GetDeviceUUID());
    // The comparison above would also hold if both sides were empty, so the id is checked for
    // content separately.
    EXPECT_FALSE(body["machine_code"].get<std::string>().empty());
    EXPECT_EQ(body["app_id"], AnalyticsTesting::kBiAppId);
    EXPECT_EQ(body["apk_version"], Framework::VersionManager::AppVersion());
    EXPECT_EQ(body["brand"], "Pixel 8");
    EXPECT_EQ(body["country"], "United States");
    EXPECT_EQ(body["country_code"], "US");
    EXPECT_EQ(body["province"], "NJ");
    EXPECT_EQ(body["city"], "Newark");
    EXPECT_EQ(body["platform"], 1);
    ASSERT_TRUE(body["ts"].is_number_integer());
    EXPECT_EQ(body["ts"].get<int64_t>(), sentAt);  // the engine's clock has not moved before the post
    EXPECT_EQ(body["event"], "bi_spin");
    EXPECT_EQ(body["event_data"], R"({"bet":100})");  // a string, passed as given

    EXPECT_EQ(log.Count(Platform::LogType::Log, "HttpPost: " + server.Url("/api/callback")), 1u);
    ExpectNoSecretLogged();
}

TEST_F(AnalyticsBiTest, NullDataIsJsonNullAndWithoutLocationTheFieldsAreEmpty) {
    ReportCenter::Report2Bi("bi_game_start", nullptr);
    // An empty string is data and stays "", while the null pointer above becomes JSON null.
    ReportCenter::Report2Bi("", std::string());  // no name check here: posted as it is
    ASSERT_TRUE(FramesUntilRequests(2));

    const auto requests = server.Requests();
    // The two posts are in flight together, so the requests are filed by event name instead of
    // relying on the order of arrival.
    std::map<std::string, nlohmann::json> byEvent;
    for (const auto& request : requests) {
        const nlohmann::json body = Body(request);
        byEvent[body["event"]] = body;
    }
    // Needed before the lookups below: operator[] creates missing entries as null, so a lost
    // bi_game_start would otherwise pass the null check.
    ASSERT_EQ(byEvent.size(), 2u);
    EXPECT_TRUE(byEvent["bi_game_start"]["event_data"].is_null());
    EXPECT_EQ(byEvent["bi_game_start"]["province"], "");
    EXPECT_EQ(byEvent["bi_game_start"]["city"], "");
    EXPECT_EQ(byEvent[""]["event_data"], "");
}

TEST_F(AnalyticsBiTest, OnlyTheBiBitLetsEventsThrough) {
    ReportCenter::DisableAnalytics(static_cast<int>(Framework::AnalyticsType::Bi));
    ReportCenter::Report2Bi("bi_off", nullptr);
    // Gives a post started by mistake time to show itself before the counts are taken.
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    EXPECT_EQ(log.Count(Platform::LogType::Log, "HttpPost"), 0u);
    EXPECT_EQ(engine->RoutineCount(), 0u);

    ReportCenter::EnableAnalytics(static_cast<int>(Framework::AnalyticsType::Bi));
    ReportCenter::Report2Bi("bi_on", nullptr);
    ASSERT_TRUE(FramesUntilRequests(1));
    EXPECT_EQ(Body(server.Requests()[0])["event"], "bi_on");
    // Still one request in total, so bi_off was dropped and not held back until the bit came on
    // again.
    EXPECT_EQ(server.RequestCount(), 1u);

    // A build without the BI bit never posts, whatever is switched on at run time.
    Configure(DefaultSettings(CollectorUrl()), Framework::AnalyticsType::Adjust);
    // 15 is binary 1111, so the four lowest bits are switched on at run time, and the build's own
    // mask still wins.
    ReportCenter::EnableAnalytics(15);
    ReportCenter::Report2Bi("bi_never", nullptr);
    // The one line left is from bi_on; bi_never added none.
    EXPECT_EQ(log.Count(Platform::LogType::Log, "HttpPost"), 1u);
}

TEST_F(AnalyticsBiTest, ARefusingCollectorLosesTheEventQuietlyAndTheAppRunsOn) {
    server.SetResponse("/api/callback", {.status = 500, .body = "down"});
    ReportCenter::Report2Bi("bi_refused", nullptr);
    ASSERT_TRUE(FramesUntilRequests(1));
    // The post must have ended before the counts below mean anything, since a retry or an error
    // could otherwise still follow.
    ASSERT_TRUE(FramesUntilPostsEnd());
    EXPECT_EQ(server.RequestCount(), 1u);  // one attempt, no retry
    EXPECT_EQ(log.Count(Platform::LogType::Log, "HttpPost: " + server.Url("/api/callback")), 1u);
    EXPECT_EQ(log.Count(Platform::LogType::Error), 0u);
    EXPECT_EQ(log.Count(Platform::LogType::Exception), 0u);

    // The collector recovers and the next event goes through, so a failed post does not switch
    // reporting off.
    server.SetResponse("/api/callback", {.status = 200, .body = "ok"});
    ReportCenter::Report2Bi("bi_after", nullptr);
    ASSERT_TRUE(FramesUntilRequests(2));
    EXPECT_EQ(Body(server.Requests()[1])["event"], "bi_after");
    ExpectNoSecretLogged();
}

TEST_F(AnalyticsBiTest, ACollectorThatNeverAnswersHoldsOnePostWhileFramesAndOtherPostsGoOn) {
    server.SetBehaviour("/api/callback", HttpTestBehaviour::NeverAnswer);
    ReportCenter::Report2Bi("bi_hangs", nullptr);
    ASSERT_TRUE(FramesUntilRequests(1));
    const int64_t framesBefore = Platform::Time::FrameCount();
    // A post that blocked the frame would stall this loop, as the server does not answer.
    for (int i = 0; i < 120; ++i) {
        Frame();
    }
    EXPECT_EQ(Platform::Time::FrameCount(), framesBefore + 120);
    EXPECT_EQ(engine->RoutineCount(), 1u);  // still waiting, without holding the frame up

    // Changes how later requests are treated; the first one stays unanswered.
    server.SetResponse("/api/callback", {.status = 200, .body = "ok"});
    server.SetBehaviour("/api/callback", HttpTestBehaviour::Respond);
    ReportCenter::Report2Bi("bi_next", nullptr);
    ASSERT_TRUE(FramesUntilRequests(2));
    // Waits for one remaining routine, not zero, because the hanging post is still open.
    ASSERT_TRUE(FramesUntil([&] { return engine->RoutineCount() == 1; }));
    ExpectNoSecretLogged();
}

TEST_F(AnalyticsBiTest, AClosedConnectionOrNoListenerIsOneQuietFailure) {
    server.SetBehaviour("/api/callback", HttpTestBehaviour::CloseWithoutAnswer);
    ReportCenter::Report2Bi("bi_closed", nullptr);
    ASSERT_TRUE(FramesUntilRequests(1));
    // Lets the first failure finish before the settings are replaced further down, so the two
    // cases do not mix.
    ASSERT_TRUE(FramesUntilPostsEnd());

    std::string deadUrl;
    {
        // This server exists just long enough to be given an address. Leaving the block destroys
        // it, so deadUrl points to a port where nothing listens.
        HttpTestServer gone;
        deadUrl = gone.Url("/api/callback?token=" + AnalyticsTesting::kBiAccessToken);
    }
    Configure(DefaultSettings(deadUrl));
    ReportCenter::Report2Bi("bi_nobody", nullptr);
    ASSERT_TRUE(FramesUntilPostsEnd());
    // Checked once at the end, so it covers both the closed connection and the missing listener.
    EXPECT_EQ(log.Count(Platform::LogType::Error), 0u);
    ExpectNoSecretLogged();
}

TEST_F(AnalyticsBiTest, BadSettingsAreNamedWithoutTheirValues) {
    struct Case {
        const char* setting;
        std::string value;
        const char* complaint;
        // Tells whether the event still goes out despite the bad setting.
        bool posts;
    };
    const std::string token = AnalyticsTesting::kBiAccessToken;
    // A bad app id costs only that field: the event is posted with an empty app_id. A bad address
    // stops the post altogether. The ftp case uses a loopback address to show that the scheme
    // alone is enough for refusal.
    const Case cases[] = {
        {"bi_app_id", "0123456789ABCDEF0123456789ABCDEF", "setting bi_app_id is malformed", true},
        {"bi_app_id", "0123456789abcdef", "setting bi_app_id is malformed", true},
        {"bi_callback_url", "http://collector.example:9020/api/callback?token=" + token,
         "setting bi_callback_url must be an https:// address", false},
        {"bi_callback_url", "ftp://127.0.0.1/api/callback?token=" + token,
         "setting bi_callback_url must be an https:// address", false},
        {"bi_callback_url", "", "setting bi_callback_url is not set", false},
    };
    for (const Case& c : cases) {
        auto settings = DefaultSettings(CollectorUrl());
        settings[c.setting] = c.value;
        Configure(settings);
        log.Clear();
        // The server lives through all cases and its count keeps growing, so each case measures
        // from here.
        const size_t before = server.RequestCount();
        // Reported twice so that the single complaint expected below shows it is made once per
        // configuration.
        ReportCenter::Report2Bi("bi_check", nullptr);
        ReportCenter::Report2Bi("bi_check", nullptr);
        EXPECT_EQ(log.Count(Platform::LogType::Error, c.complaint), 1u) << c.value;  // once, not per event
        for (const auto& entry : log.Entries()) {
            // Searching for an empty string succeeds in any text, so the case with the empty
            // address has to be left out of this check.
            EXPECT_TRUE(c.value.empty() || entry.message.find(c.value) == std::string::npos) << entry.message;
            // Checked apart from the full value, because a shortened address could still contain
            // the token.
            EXPECT_EQ(entry.message.find(token), std::string::npos) << entry.message;
        }
        if (c.posts) {
            ASSERT_TRUE(FramesUntilRequests(before + 2));
            EXPECT_EQ(Body(server.Requests().back())["app_id"], "");
        } else {
            EXPECT_EQ(log.Count(Platform::LogType::Log, "HttpPost"), 0u);
        }
        // Lets the posts of this case end before the next one replaces the settings.
        ASSERT_TRUE(FramesUntilPostsEnd());
    }
}

TEST_F(AnalyticsBiTest, TheCollectorIsReachedOverTlsWithTheAddedTrust) {
    HttpTestServer tls({.tls = true});
    tls.SetResponse("/api/callback", {.status = 200, .body = "ok"});
    auto settings = DefaultSettings(tls.Url("/api/callback?token=" + AnalyticsTesting::kBiAccessToken));
    // The client accepts this server's certificate only through the CA file named here, so the
    // setting must be in place before the report.
    settings["http_extra_ca_file"] = tls.CaFile().string();
    Configure(settings);

    ReportCenter::Report2Bi("bi_tls", nullptr);
    // Written out because FramesUntilRequests watches the fixture's own server, not this one.
    ASSERT_TRUE(FramesUntil([&] { return tls.WaitForRequests(1, std::chrono::milliseconds(2)); }));
    EXPECT_EQ(Body(tls.Requests()[0])["event"], "bi_tls");
    ASSERT_TRUE(FramesUntilPostsEnd());
    ExpectNoSecretLogged();
}

TEST_F(AnalyticsBiTest, TheDefaultDeviceFieldsComeFromTheSettingsAndTheLocale) {
    auto settings = DefaultSettings(CollectorUrl());
    settings["device_model"] = "Test Phone";
    Configure(settings);
    EXPECT_EQ(AnalyticsBI::DefaultDeviceFields().brand, "Test Phone");

    // The pointer is kept only to remember whether the variable was set. Its text is copied at
    // once, since setenv may change or free what getenv returned.
    const char* savedAll = std::getenv("LC_ALL");
    const std::string saved = savedAll != nullptr ? savedAll : "";
    // The country code is the part after "_" and before "." or "@": "sr_XK.UTF-8@latin" gives XK,
    // which has no name on record and so serves as its own name. No underscore, lower-case letters
    // or nothing after the underscore give empty fields.
    const struct {
        const char* locale;
        const char* code;
        const char* name;
    } cases[] = {
        {"en_US.UTF-8", "US", "United States"},
        {"de_DE", "DE", "Germany"},
        {"sr_XK.UTF-8@latin", "XK", "XK"},
        {"C.UTF-8", "", ""},
        {"en_us", "", ""},
        {"e_", "", ""},
    };
    for (const auto& c : cases) {
        // LC_ALL overrides the other locale variables, so the result does not depend on what else
        // is set. The checks in this loop are EXPECTs, so a failure still reaches the code below
        // that restores the variable.
        setenv("LC_ALL", c.locale, 1);
        const AnalyticsBI::DeviceFields fields = AnalyticsBI::DefaultDeviceFields();
        EXPECT_EQ(fields.countryCode, c.code) << c.locale;
        EXPECT_EQ(fields.country, c.name) << c.locale;
    }
    // A variable that was not set is removed again, because leaving it empty would be a different
    // state.
    if (savedAll != nullptr) {
        setenv("LC_ALL", saved.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

}  // namespace
