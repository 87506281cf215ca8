// The sample's platform services in the real program: "reelshell open-url" and "--deep-link" (a link sent
// from a second process reaches the scripts of the client on that data directory, a link given at start
// reaches the first script listener, the command says plainly when no client runs or the text is no
// link), and the sample's sign-in, purchase and reminder against the identity companion server.
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "services/services_fixture.h"
#include "support/child_process.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"

namespace {

using TestSupport::ChildProcess;

// Each test starts the built program as a child process with its own data directory and local
// servers, and judges it by exit code, printed text and the files it leaves.
class DeepLinkCommandTest : public ::testing::Test {
  protected:
    DeepLinkCommandTest() {
        // The client asks for its version information at start, and this answer stands in for the
        // content server.
        cdn.SetResponse(
            "/Android/version.json",
            {.body = nlohmann::json{{"Online",
                                     {{"BundleVersion", "1.0.0"}, {"ResVersion", 100}, {"ServerCode", "s1"}}}}
                         .dump()});
        collector.SetResponse("/bi/collect", {.status = 200, .body = "{}"});
    }

    // The extra arguments follow the common ones. At 120 frames per second, "--frames 60" is about
    // half a second of play. The output goes to a file under the given name, so clients of one
    // test need different names.
    std::unique_ptr<ChildProcess> StartClient(const std::vector<std::string>& extra, const std::string& name,
                                              std::vector<std::string> env = {}) {
        std::vector<std::string> args = {
            REELSHELL_BINARY, "--package", REELSHELL_SAMPLE_PACKAGE, "--data", (dir / "data").string(),
            "--fps",          "120"};
        args.insert(args.end(), extra.begin(), extra.end());
        return std::make_unique<ChildProcess>(ChildProcess::Options{
            .args = args, .env = WithServers(std::move(env)), .outputFile = dir / (name + ".txt")});
    }

    // The server addresses are known only once the servers run, so they are passed through the
    // environment and not fixed in the package.
    std::vector<std::string> WithServers(std::vector<std::string> env) const {
        env.push_back("REELSHELL_CDN_ROOTS=" + cdn.Url(""));
        env.push_back("REELSHELL_BI_CALLBACK_URL=" + collector.Url("/bi/collect"));
        return env;
    }

    // Runs "reelshell open-url ..." to its end: exit code and output.
    std::pair<int, std::string> OpenUrl(const std::vector<std::string>& args) {
        std::vector<std::string> command = {REELSHELL_BINARY, "open-url"};
        command.insert(command.end(), args.begin(), args.end());
        // The running number gives each command its own output file, so several calls in one test
        // do not overwrite each other.
        const auto output = dir / ("open-url-" + std::to_string(++commands) + ".txt");
        const int code = ChildProcess::Run({.args = command, .outputFile = output}, std::chrono::seconds(30));
        return {code, TestSupport::ReadFile(output)};
    }

    // Looks every 10 ms for up to 30 seconds. It gives up early when the client has ended, so a
    // crash at start fails the test at once instead of after the full wait.
    static bool WaitForOutput(ChildProcess& client, const std::string& text) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (client.Output().find(text) == std::string::npos) {
            if (!client.IsRunning() || std::chrono::steady_clock::now() > limit) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // Declared before the servers and so destroyed after them. The clients are locals of the test
    // bodies and go before either.
    TestSupport::TempDir dir;
    TestSupport::HttpTestServer cdn;
    TestSupport::HttpTestServer collector;
    int commands = 0;
};

TEST_F(DeepLinkCommandTest, ALinkSentToTheDataDirectoryReachesTheRunningClientsScripts) {
    auto client = StartClient({}, "client");
    // The link is sent only once a listener is known to exist, so this covers delivery to a
    // running client and not the queueing of an early link.
    ASSERT_TRUE(WaitForOutput(*client, "sample services: listening for deep links")) << client->Output();

    // The data directory is what joins the two processes: the command names the same one the
    // client was started with. The exit codes tell the outcomes apart: 0 for delivered, 2 for text
    // that is no link, 3 when no client uses the directory.
    const auto [code, output] = OpenUrl({"reels://room?id=9&from=test", "--data", (dir / "data").string()});
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("delivered the link"), std::string::npos) << output;
    EXPECT_TRUE(WaitForOutput(*client, "sample services: deep link reels://room?id=9&from=test"))
        << client->Output();

    const auto notALink = OpenUrl({"not a link", "--data", (dir / "data").string()});
    EXPECT_EQ(notALink.first, 2);
    EXPECT_NE(notALink.second.find("is not a URL"), std::string::npos) << notALink.second;
    const auto nobody = OpenUrl({"reels://x", "--data", (dir / "elsewhere").string()});
    EXPECT_EQ(nobody.first, 3);
    EXPECT_NE(nobody.second.find("no running client uses"), std::string::npos) << nobody.second;

    // SIGTERM must lead to an orderly exit with code 0. A client that was simply killed would
    // leave its socket file behind.
    client->Signal(SIGTERM);
    EXPECT_EQ(client->Wait(std::chrono::seconds(30)), 0) << client->Output();
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "deeplink.sock")) << "the client removes its socket";
}

TEST_F(DeepLinkCommandTest, ALinkGivenAtStartReachesTheFirstScriptListener) {
    // The frame limit makes the client end by itself, so its output is complete when it is read.
    auto client = StartClient({"--deep-link", "reels://launch/bonus", "--frames", "60"}, "launch");
    ASSERT_EQ(client->Wait(std::chrono::seconds(60)), 0) << client->Output();
    const std::string output = client->Output();
    const size_t listening = output.find("sample services: listening for deep links");
    const size_t seen = output.find("sample services: deep link reels://launch/bonus");
    ASSERT_NE(seen, std::string::npos) << output;
    // The sample prints that it listens after adding its listener. The link's line standing before
    // that one shows it was handed over during the add call, not on a later frame.
    EXPECT_LT(seen, listening) << "handed over as the listener is added";
    EXPECT_EQ(output.find("sample services: deep link", seen + 1), std::string::npos) << "once";

    // No package or data directory is given: the bad link alone must end the program, with the
    // same code 2 that open-url uses.
    const auto bad = ChildProcess::Run(
        {.args = {REELSHELL_BINARY, "--deep-link", "two words"}, .outputFile = dir / "bad.txt"},
        std::chrono::seconds(30));
    EXPECT_EQ(bad, 2);
}

TEST_F(DeepLinkCommandTest, TheSampleSignsInBuysAndConfirmsAndIsReminded) {
    ServicesTesting::IdentityServer identity(dir.Path() / "identity");
    // The product list must be there before the client starts. Its id, price and currency return
    // in the expected line "buying coins_499 at $4.99#USD".
    TestSupport::WriteFile(dir / "data" / "store.json",
                           R"({"products": [{"id": "coins_499", "price": "$4.99", "currency": "USD"}]})");
    std::vector<std::string> env;
    const nlohmann::json settings = identity.Settings();
    // Turns each server setting into an environment variable: a setting named kyc_key_b64 would
    // become REELSHELL_KYC_KEY_B64. The cast to unsigned char is needed because toupper is
    // undefined for negative values. The settings must be strings, or get would throw.
    for (const auto& [name, value] : settings.items()) {
        std::string variable = "REELSHELL_" + name;
        for (char& c : variable) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        env.push_back(variable + "=" + value.get<std::string>());
    }
    // 420 frames at 120 per second are about 3.5 seconds, in which sign-in, purchase and reminder
    // must all finish.
    auto client = StartClient({"--frames", "420"}, "flows", env);
    ASSERT_EQ(client->Wait(std::chrono::seconds(60)), 0) << client->Output();
    const std::string output = client->Output();
    for (const char* line :
         {"sample services: signed in with Apple (a ", "sample services: buying coins_499 at $4.99#USD",
          "sample services: bought coins_499 (order GPA.", "sample services: reminder scheduled",
          "sample services: notification 1 shown: Your daily bonus is ready"}) {
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    }
    EXPECT_EQ(output.find("[ERROR]"), std::string::npos) << output;
    std::vector<std::string> calls;
    // The service log holds one JSON object per line. Each is reduced to "service.call", for
    // example "Store.finishTransaction", so the loop below can look calls up by name.
    std::istringstream log(TestSupport::ReadFile(dir / "data" / "service.log.jsonl"));
    std::string line;
    while (std::getline(log, line)) {
        const auto entry = nlohmann::json::parse(line);
        calls.push_back(entry["service"].get<std::string>() + "." + entry["call"].get<std::string>());
        // Checked on the raw line, so a purchase token is caught wherever in the entry it might be
        // nested.
        EXPECT_EQ(line.find("purchaseToken"), std::string::npos) << line;
    }
    for (const char* call : {"SignInWithApple.loginSucceeded", "Store.processPurchase",
                             "Store.finishTransaction", "Notifications.schedule", "Notifications.show"}) {
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
    }
}

}  // namespace
