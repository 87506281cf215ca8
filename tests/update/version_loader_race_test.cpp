/*
 * Runs VersionLoader against a local HTTP test server and checks which CDN root wins the race for
 * version.json and what the outcome leaves behind. A test names its roots with UseRoots, sets
 * their answers with Serve, then calls StartRace, which sends the requests. WaitForActive lets the
 * network finish in real time, and Frame or engine->Step then lets the waiting routine see the
 * results, so a test decides which answers arrive in the same frame. Results are read from the
 * context, URLSetting, Location, the log and the reported events.
 */
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "boot/my_game_manager.h"
#include "boot/url_setting.h"
#include "boot_screen_fixture.h"
#include "compliance/location.h"
#include "platform/device/deploy_settings.h"
#include "platform/http/http_client.h"
#include "support/http_test_server.h"
#include "update/update_context.h"
#include "update/version_loader.h"

using Framework::Location;
using Framework::UpdateContext;
using Framework::VersionLoader;
using Platform::LogType;
using TestSupport::HttpTestBehaviour;
using TestSupport::HttpTestResponse;

namespace {

// A record the loader accepts, because Online holds a non-empty BundleVersion. ResVersion 7 and
// BundleVersion 1.2.0 are checked by value further down, so change them together with those tests.
const std::string kValid = R"({"Online": {"BundleVersion": "1.2.0", "ResVersion": 7, "ServerCode": "s1"}})";

class VersionLoaderRaceTest : public UpdateTests::BootScreenTest {
  protected:
    // The server member is already running when this body executes. URLSetting and Location are
    // static state shared by the whole process, so they are cleared here and again in the
    // destructor; otherwise a city or URL from one test would show up in the next.
    VersionLoaderRaceTest() {
        URLSetting::Reset();
        Location::ResetForTests();
        // No GPS or geocoding traffic from the header copy: without coordinates nothing is looked up.
        server.SetDefaultResponse({.status = 404, .body = "none"});
    }
    ~VersionLoaderRaceTest() override {
        Location::ResetForTests();
        URLSetting::Reset();
    }

    // The order of paths is the order of the roots, and so the index that decides ties. The list
    // goes through DeploySettings as JSON text, the same way a real deployment file is parsed.
    // Loading replaces what the tests read as cdn_roots.
    void UseRoots(const std::vector<std::string>& paths) {
        nlohmann::json roots = nlohmann::json::array();
        for (const std::string& path : paths) {
            roots.push_back(server.Url(path));
        }
        Platform::DeploySettings::LoadFromText(nlohmann::json{{"cdn_roots", roots}}.dump());
    }

    // Registers the answer under the path the loader builds from a root: "/a" becomes
    // "/a/Android/version.json". A root without an answer of its own gets the 404 set in the
    // constructor.
    void Serve(const std::string& root, HttpTestResponse response) {
        server.SetResponse(root + "/Android/version.json", std::move(response));
    }

    // The requests must be under way when this returns, because the tests wait on the server or on
    // ActiveCount straight afterwards without running a frame first.
    void StartRace() { Framework::Core::MyGameManager::RunRoutine(Race()); }

    // Sets done only after RaceVersions has returned, whether a root won or all failed. Whether
    // there was a winner has to be read from the context.
    Platform::Routine Race() {
        co_await VersionLoader::RaceVersions(context);
        done = true;
    }

    // Waits (in real time, without running frames, so the engine clock stands still) until only `count`
    // requests are still in flight.
    static bool WaitForActive(size_t count) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Polls every millisecond. The five-second limit makes a stuck request fail the caller's
        // ASSERT_TRUE instead of hanging the whole run.
        while (Platform::HttpClient::ActiveCount() > count) {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    TestSupport::HttpTestServer server;
    UpdateContext context;
    bool done = false;
};

TEST_F(VersionLoaderRaceTest, UrlCarriesRootPlatformAndTimestampAndRootsLoseTrailingSlashes) {
    // The timestamp is passed in, so the expected URL can be written out in full; in the races
    // only the text up to "?t=" can be compared.
    EXPECT_EQ(VersionLoader::VersionUrl("https://cdn.test/zub/res", 1700000000123),
              "https://cdn.test/zub/res/Android/version.json?t=1700000000123");
    // "res//" loses both slashes, and the empty entry is dropped instead of becoming a root, so
    // three entries give two roots.
    Platform::DeploySettings::LoadFromText(
        R"({"cdn_roots": ["https://a.test/zub/res//", "", "https://b.test/r"]})");
    EXPECT_EQ(VersionLoader::Roots(),
              (std::vector<std::string>{"https://a.test/zub/res", "https://b.test/r"}));
}

TEST_F(VersionLoaderRaceTest, PlainHttpRootsOutsideLoopbackNeedTheDeploymentsLeave) {
    // Only the cdn_roots member without its enclosing braces, so the same list can be loaded
    // twice, the second time with allow_insecure_cdn beside it. The loopback entries cover an IPv4
    // address, localhost, an IPv6 address and an upper-case scheme; they are accepted and returned
    // exactly as written.
    const std::string roots =
        R"("cdn_roots": ["http://cdn.example.com/res", "https://cdn.example.com/res", "http://127.0.0.1:9/r",
                         "http://localhost/r", "HTTP://[::1]:8/r", "ftp://cdn.example.com/r"])";
    Platform::DeploySettings::LoadFromText("{" + roots + "}");
    EXPECT_EQ(VersionLoader::Roots(),
              (std::vector<std::string>{"https://cdn.example.com/res", "http://127.0.0.1:9/r",
                                        "http://localhost/r", "HTTP://[::1]:8/r"}));
    EXPECT_EQ(log.Count(LogType::Error, "LoadVersions: CDN root http://cdn.example.com/res refused"), 1u);
    EXPECT_EQ(log.Count(LogType::Error, "LoadVersions: CDN root ftp://cdn.example.com/r refused"), 1u);

    Platform::DeploySettings::LoadFromText("{" + roots + R"(, "allow_insecure_cdn": "true"})");
    log.Clear();
    // With allow_insecure_cdn set, all six entries come back, the ftp one included. The plain http
    // root is still named in the log, now as a Warning instead of an Error.
    EXPECT_EQ(VersionLoader::Roots().size(), 6u);
    EXPECT_EQ(log.Count(LogType::Warning,
                        "LoadVersions: WARNING: CDN root http://cdn.example.com/res is plain http"),
              1u);
}

TEST_F(VersionLoaderRaceTest, FirstRootFailingAtOnceLosesToASlowerSecondThatSucceeds) {
    UseRoots({"/a", "/b"});
    Serve("/a", {.status = 500, .body = "down"});
    Serve("/b", {.status = 200,
                 .headers = {{"SRC_CITY", "Newark"}, {"src_country", "US"}, {"src_lat", "40.7"}},
                 .body = kValid,
                 .delay = std::chrono::milliseconds(300)});
    StartRace();
    // One active request left means "/a" has answered with 500 while "/b" is still held back by
    // its 300 ms delay. The frame that follows shows the loader that failure alone, and done must
    // stay false.
    ASSERT_TRUE(WaitForActive(1));
    Frame();
    EXPECT_FALSE(done);
    ASSERT_TRUE(WaitForActive(0));
    Frame();
    ASSERT_TRUE(done);

    ASSERT_TRUE(context.ServerVersionInfo.has_value());
    EXPECT_EQ(context.ServerVersionInfo->Online.ResVersion, 7);
    // The context keeps the root with the platform folder but without a trailing slash, while
    // SERVER_RESOURCE_URL holds the same address with one.
    EXPECT_EQ(context.CdnRoot, server.Url("/b") + "/Android");
    EXPECT_EQ(URLSetting::SERVER_RESOURCE_URL(), server.Url("/b") + "/Android/");
    EXPECT_EQ(ReportedValues("af_SERVER_RESOURCE_URL")["value"], URLSetting::SERVER_RESOURCE_URL());
    // Header names ignore case; a header that is missing sets nothing.
    EXPECT_EQ(Location::SrcCity(), "Newark");
    EXPECT_EQ(Location::SrcCountryCode(), "US");
    EXPECT_EQ(Location::SrcLat(), "40.7");
    EXPECT_EQ(Location::SrcLon(), std::nullopt);
    EXPECT_EQ(Location::SrcRegionCode(), std::nullopt);
    EXPECT_EQ(Location::SrcPostalCode(), std::nullopt);
    // Either root may have reached the server first, so only the part common to both targets is
    // compared.
    const std::string target = server.Requests()[0].target;
    EXPECT_NE(target.find("/Android/version.json?t="), std::string::npos);
}

TEST_F(VersionLoaderRaceTest, AWinnerWithoutLocationHeadersKeepsWhatWasFoundBefore) {
    // A region found earlier (by the GPS lookup, or a CDN edge that sends the headers) must survive a root
    // that sends none; a header that is sent, even empty, still counts.
    Location::SetSrcRegionCode("NJ");
    Location::SetSrcLat("40.22");
    Location::SetSrcLon("-74.76");
    Location::SetSrcCity("Trenton");
    UseRoots({"/a"});
    // The empty src_city replaces "Trenton" with an empty string, while the headers that are
    // absent leave the region and coordinates alone. The mixed case of Src_Country must not
    // matter.
    Serve("/a", {.headers = {{"src_city", ""}, {"Src_Country", "US"}}, .body = kValid});
    StartRace();
    ASSERT_TRUE(WaitForActive(0));
    Frame();
    ASSERT_TRUE(done);
    ASSERT_TRUE(context.ServerVersionInfo.has_value());
    EXPECT_EQ(Location::SrcRegionCode(), "NJ");
    EXPECT_EQ(Location::SrcLat(), "40.22");
    EXPECT_EQ(Location::SrcLon(), "-74.76");
    EXPECT_EQ(Location::SrcCity(), "");
    EXPECT_EQ(Location::SrcCountryCode(), "US");
}

TEST_F(VersionLoaderRaceTest, RootsFinishingInTheSameFrameGoToTheLowestIndex) {
    UseRoots({"/a", "/b"});
    Serve("/a", {.body = R"({"Online": {"BundleVersion": "1.0.0", "ResVersion": 1}})"});
    Serve("/b", {.body = R"({"Online": {"BundleVersion": "1.0.0", "ResVersion": 2}})"});
    StartRace();
    // No frame runs until both answers are in, so the loader meets them together. Both are valid,
    // and the differing ResVersion values show whose body was applied.
    ASSERT_TRUE(WaitForActive(0));
    Frame();
    ASSERT_TRUE(done);
    EXPECT_EQ(context.CdnRoot, server.Url("/a") + "/Android");
    EXPECT_EQ(context.ServerVersionInfo->Online.ResVersion, 1);
}

TEST_F(VersionLoaderRaceTest, AnswersThatAreNoValidRecordNeverWin) {
    UseRoots({"/a", "/b", "/c"});
    Serve("/a", {.body = "<html>not json</html>"});
    Serve("/b", {.body = R"({"Online": {"BundleVersion": "", "ResVersion": 9}})"});
    Serve("/c", {.body = kValid, .delay = std::chrono::milliseconds(300)});
    StartRace();
    ASSERT_TRUE(WaitForActive(1));
    Frame();
    EXPECT_FALSE(done);
    // Both bad bodies count as invalid, but only the HTML one makes the parser throw. "/b" is
    // well-formed JSON that fails on its empty BundleVersion, hence two errors and one parse
    // warning.
    EXPECT_EQ(log.Count(LogType::Error, "LoadVersions: invalid version.json"), 2u);
    EXPECT_EQ(log.Count(LogType::Warning, "LoadVersions: version.json parse threw "), 1u);
    ASSERT_TRUE(WaitForActive(0));
    Frame();
    ASSERT_TRUE(done);
    EXPECT_EQ(context.CdnRoot, server.Url("/c") + "/Android");
}

TEST_F(VersionLoaderRaceTest, EveryRootFailingLeavesContextUrlAndLocationAsTheyWere) {
    UseRoots({"/a", "/b"});
    Serve("/a", {.status = 404});
    // Well-formed JSON with status left at its default, but without Online, so this root fails on
    // its content while "/a" fails on its status.
    Serve("/b", {.body = "{\"Review\": {}}"});
    URLSetting::SetSERVER_RESOURCE_URL("https://old.test/Android/");
    Location::SetSrcCity("Trenton");
    context.CdnRoot = "https://old.test/Android";
    StartRace();
    ASSERT_TRUE(WaitForActive(0));
    Frame();
    ASSERT_TRUE(done);
    EXPECT_FALSE(context.ServerVersionInfo.has_value());
    EXPECT_EQ(context.CdnRoot, "https://old.test/Android");
    EXPECT_EQ(URLSetting::SERVER_RESOURCE_URL(), "https://old.test/Android/");
    EXPECT_EQ(Location::SrcCity(), "Trenton");
    EXPECT_EQ(log.Count(LogType::Warning, "LoadVersions: all CDN race failed"), 1u);
    const std::vector<std::string> events = ReportedEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "af_SERVER_RESOURCE_URL_FAIL"), events.end());
}

TEST_F(VersionLoaderRaceTest, NoConfiguredRootFailsAfterOneFrame) {
    Platform::DeploySettings::LoadFromText("{}");
    StartRace();
    // Even with nothing to request, the routine does not finish inside StartRace; a caller sees
    // the result one frame later.
    EXPECT_FALSE(done);
    Frame();
    EXPECT_TRUE(done);
    EXPECT_EQ(log.Count(LogType::Error, "LoadVersions: no CDN roots configured (cdn_roots)"), 1u);
    EXPECT_EQ(log.Count(LogType::Warning, "LoadVersions: all CDN race failed"), 1u);
}

TEST_F(VersionLoaderRaceTest, ASilentRootTimesOutAfterTenSecondsOfEngineTimeAndIsCancelled) {
    UseRoots({"/hang"});
    server.SetBehaviour("/hang/Android/version.json", HttpTestBehaviour::NeverAnswer);
    StartRace();
    // The request has to reach the server before the clock moves, so that there is a connection
    // whose closing can be observed at the end. The steps then add up to 5 + 4.9 = 9.9 seconds,
    // just short of the limit, and the last 0.1 reaches 10.
    ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(5)));
    engine->Step(5);
    engine->Step(4.9);
    EXPECT_FALSE(done);
    engine->Step(0.1);
    EXPECT_TRUE(done);
    EXPECT_FALSE(context.ServerVersionInfo.has_value());
    EXPECT_EQ(log.Count(LogType::Warning, "LoadVersions: all CDN race failed"), 1u);
    EXPECT_TRUE(server.WaitForPeerClosed(1, std::chrono::seconds(5)));
}

TEST_F(VersionLoaderRaceTest, TheWinnerEndsTheRaceAndTheSlowRootsAreCancelled) {
    UseRoots({"/hang", "/ok"});
    server.SetBehaviour("/hang/Android/version.json", HttpTestBehaviour::NeverAnswer);
    Serve("/ok", {.body = kValid});
    StartRace();
    ASSERT_TRUE(WaitForActive(1));
    Frame();
    ASSERT_TRUE(done);
    EXPECT_EQ(context.CdnRoot, server.Url("/ok") + "/Android");
    // The server sees its peer close, which shows the losing request was really dropped and not
    // just ignored.
    EXPECT_TRUE(server.WaitForPeerClosed(1, std::chrono::seconds(5)));
}

struct ApplyCase {
    const char* name;
    const char* text;
    bool accepted;
    size_t parseWarnings;
};

TEST_F(VersionLoaderRaceTest, ApplyVersionInfoKeepsOnlyValidRecords) {
    // A rejected text logs one error in each case. A parse warning comes on top only where reading
    // the JSON fails, including a number in place of BundleVersion; a missing Online or an empty
    // BundleVersion is rejected without one. The valid case also carries an unknown key, which
    // does no harm.
    const ApplyCase cases[] = {
        {"valid", R"({"Online": {"BundleVersion": "1.0.0", "ResVersion": 3}, "Extra": 1})", true, 0},
        {"not json", "{\"Online\": ", false, 1},
        {"not an object", "[1, 2]", false, 1},
        {"wrong type", R"({"Online": {"BundleVersion": 5}})", false, 1},
        {"no online", R"({"Review": {"BundleVersion": "1.0.0"}})", false, 0},
        {"empty bundle version", R"({"Online": {"BundleVersion": "", "ResVersion": 3}})", false, 0},
        {"empty text", "", false, 1},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        UpdateContext fresh;
        VersionLoader::ApplyVersionInfo(fresh, c.text);
        EXPECT_EQ(fresh.ServerVersionInfo.has_value(), c.accepted);
        EXPECT_EQ(log.Count(LogType::Error, "LoadVersions: invalid version.json"), c.accepted ? 0u : 1u);
        EXPECT_EQ(log.Count(LogType::Warning, "LoadVersions: version.json parse threw "), c.parseWarnings);
    }
    // A rejected record never replaces an accepted one.
    UpdateContext kept;
    VersionLoader::ApplyVersionInfo(kept, kValid);
    VersionLoader::ApplyVersionInfo(kept, "garbage");
    ASSERT_TRUE(kept.ServerVersionInfo.has_value());
    EXPECT_EQ(kept.ServerVersionInfo->Online.BundleVersion, "1.2.0");
}

}  // namespace
