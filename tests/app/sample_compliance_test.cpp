// The sample game's compliance check and identity token, with the real program on the sample package: the
// AppData report as a loopback HTTPS endpoint received it, the results in the log, and neither the KYC key
// nor the token nor its plaintext anywhere in it.
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/child_process.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"

namespace {

TEST(SampleComplianceTest, TheSampleReportsItsLocationAndMakesATokenWithoutShowingSecrets) {
    TestSupport::TempDir dir;
    TestSupport::HttpTestServer cdn;
    cdn.SetResponse(
        "/Android/version.json",
        {.body = nlohmann::json{{"Online",
                                 {{"BundleVersion", "1.0.0"}, {"ResVersion", 100}, {"ServerCode", "s1"}}}}
                     .dump()});
    TestSupport::HttpTestServer appData({.tls = true, .certificateHosts = {"localhost"}});
    appData.SetResponse("/v4/appdata/", {.body = R"({"statusCode": 0, "statusMsg": "accepted"})"});
    // 16 bytes that cannot occur in a log by chance.
    const std::string key = "UzNjcjN0S3ljS2V5ITIzNA==";

    const std::filesystem::path output = dir / "output.txt";
    const int status = TestSupport::ChildProcess::Run(
        {.args = {REELSHELL_BINARY, "--package", REELSHELL_SAMPLE_PACKAGE, "--data", (dir / "data").string(),
                  "--frames", "260"},
         .env = {"REELSHELL_CDN_ROOTS=" + cdn.Url(""), "REELSHELL_BI_CALLBACK_URL=http://127.0.0.1:1/bi",
                 "REELSHELL_GEOVANT_APP_DATA_DOMAIN=localhost:" + std::to_string(appData.Port()),
                 "REELSHELL_HTTP_EXTRA_CA_FILE=" + appData.CaFile().string(), "REELSHELL_KYC_KEY_B64=" + key},
         .outputFile = output},
        std::chrono::seconds(90));
    const std::string log = TestSupport::ReadFile(output);
    ASSERT_EQ(status, 0) << log;

    ASSERT_EQ(appData.RequestCount(), 1u) << log;
    const nlohmann::json body = nlohmann::json::parse(appData.Requests()[0].body);
    EXPECT_EQ(body["appId"], "reelshell-sample");
    EXPECT_EQ(body["sessionId"].get<std::string>().size(), 32u);
    EXPECT_DOUBLE_EQ(body["locations"][0]["latitude"].get<double>(), 40.7357);
    EXPECT_EQ(body["locations"][0]["method"], "Platform");
    EXPECT_EQ(body["servingCell"]["ci"], 20735);
    EXPECT_EQ(body["otherCells"].size(), 2u);

    EXPECT_NE(log.find("sample compliance: device profiling Success (native status TMX_OK)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("sample compliance: app location Success (native status 0): accepted"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("sample compliance: identity token for sample-player-1: "), std::string::npos) << log;
    EXPECT_NE(log.find(R"(header {"alg":"dir","enc":"A128GCM","kid":"nubos"}, 12-byte IV, 16-byte tag)"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find(key), std::string::npos) << "the key reached the log";
    EXPECT_EQ(log.find("kyc.submit"), std::string::npos) << "the claims reached the log";
    EXPECT_FALSE(std::regex_search(log, std::regex(R"(eyJ[A-Za-z0-9_-]+\.\.[A-Za-z0-9_-]+\.)")))
        << "the token reached the log";
    EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
}

}  // namespace
