// The AppData report against the sample's own endpoint (tools/appdata_endpoint, a separate program with
// its own certificate authority): what it records, and how a session it does not know is answered.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "compliance/geovant_app_data_reporter.h"
#include "compliance/geovant_test_support.h"
#include "platform/device/radio_cells.h"
#include "support/child_process.h"

namespace {

using Geovant::GeovantStatus;

class GeovantAppDataEndpointTest : public GeovantTest::GeovantFixture {
  protected:
    GeovantAppDataEndpointTest()
        : endpoint({.args = {"/usr/bin/python3",
                             REELSHELL_SOURCE_DIR "/tools/appdata_endpoint/appdata_endpoint.py", "--dir",
                             (dir / "endpoint").string(), "--record", (dir / "record.jsonl").string()},
                    .outputFile = dir / "endpoint.txt"}) {
        // Waits for its first line, with a limit rather than a fixed sleep.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (port.empty() && std::chrono::steady_clock::now() < limit && endpoint.IsRunning()) {
            const std::string out = endpoint.Output();
            const size_t at = out.find("listening on 127.0.0.1:");
            if (at != std::string::npos && out.find('\n', at) != std::string::npos) {
                port = out.substr(at + 23, out.find('\n', at) - at - 23);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Deploy({{"http_extra_ca_file", (dir / "endpoint" / "ca.pem").string()}});
        InitWith("app-1", "127.0.0.1:" + port);
        Platform::LocationService::SetPermissionGranted(false);
        Platform::RadioCells::SetForTests(R"({"servingCell": {"ci": 5}})");
    }

    std::vector<nlohmann::json> Recorded() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(dir / "record.jsonl");
        for (std::string line; std::getline(in, line);) {
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }

    TestSupport::ChildProcess endpoint;
    std::string port;
};

TEST_F(GeovantAppDataEndpointTest, TheEndpointAcceptsAKnownSessionAndRecordsTheBody) {
    ASSERT_FALSE(port.empty()) << endpoint.Output();
    const std::string session = Geovant::GeovantManager::NewSessionId();
    Geovant::GeovantAppDataReporter::Submit(session, "app-1", "127.0.0.1:" + port);
    ASSERT_TRUE(SettleUntil([&] { return !appData.empty(); }));
    EXPECT_EQ(appData[0]->status, GeovantStatus::Success) << appData[0]->message.value_or("");
    EXPECT_EQ(appData[0]->message, "accepted");
    const std::vector<nlohmann::json> recorded = Recorded();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0]["path"], "/v4/appdata/");
    EXPECT_EQ(recorded[0]["contentType"], "application/json");
    const nlohmann::json body = nlohmann::json::parse(recorded[0]["body"].get<std::string>());
    EXPECT_EQ(body["sessionId"], session);
    EXPECT_EQ(body["servingCell"]["ci"], 5);
}

TEST_F(GeovantAppDataEndpointTest, ASessionTheServiceDoesNotKnowIsABusinessFailure) {
    ASSERT_FALSE(port.empty()) << endpoint.Output();
    for (const char* session : {"not-a-session", ""}) {
        Geovant::GeovantAppDataReporter::Submit(std::string(session), "app-1", "localhost:" + port);
    }
    Geovant::GeovantAppDataReporter::Submit(std::nullopt, "app-1", "localhost:" + port);
    ASSERT_TRUE(SettleUntil([&] { return appData.size() == 3; }));
    for (const auto& result : appData) {
        EXPECT_EQ(result->status, GeovantStatus::Error);
        EXPECT_EQ(result->nativeStatus, "3");
        EXPECT_EQ(result->message, "unknown sessionId (statusCode=3)");
    }
    EXPECT_EQ(log.Count(Platform::LogType::Warning, "[Geovant] AppData POST 业务失败: unknown sessionId"),
              3u);
    const std::vector<nlohmann::json> recorded = Recorded();
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_TRUE(nlohmann::json::parse(recorded[2]["body"].get<std::string>())["sessionId"].is_null());
}

}  // namespace
