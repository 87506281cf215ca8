/*
 * Sets up what a fleet needs around it and runs the real program there. The constructor brings up
 * a web server with a version record and a game server that writes its counts to a file;
 * Environment() points the clients at both by their current address and port. RunFleet() starts
 * the program, waits for it and collects status, output and JSON, from which Clients() takes the
 * entries of the single clients. SettledServerStats() reads the server's own counts, to hold
 * against the fleet's.
 */
#include "fleet_test_support.h"

#include <thread>

#include "support/child_process.h"

namespace FleetTests {
namespace {

namespace fs = std::filesystem;

// The sample package's resource version: a record naming it sends the clients straight to the game.
const char* const CURRENT_RECORD =
    R"({"Online": {"BundleVersion": "1.0.0", "ResVersion": 100, "ServerCode": "s1"}})";

// Compares whole arguments, so '--package=x' would not be found and the default would be added as
// well.
bool Has(const std::vector<std::string>& args, const std::string& flag) {
    return std::find(args.begin(), args.end(), flag) != args.end();
}

}  // namespace

FleetWorld::FleetWorld(std::vector<std::string> serverArguments) {
    TestSupport::WriteFile(dir / "cdn" / "Android" / "version.json", CURRENT_RECORD);
    cdn = std::make_unique<TestSupport::NginxServer>(dir / "cdn");
    std::vector<std::string> arguments = {"--stats", (dir / "server-stats.json").string()};
    arguments.insert(arguments.end(), serverArguments.begin(), serverArguments.end());
    server = std::make_unique<NetworkTest::DevServerProcess>(false, arguments);
}

std::vector<std::string> FleetWorld::Environment(const std::string& botRate) const {
    const NetworkTest::ConnectionKeys& keys = NetworkTest::ConnectionKeys::Shared();
    std::vector<std::string> env = {
        "REELSHELL_CDN_ROOTS=" + cdn->Url(),
        // Nothing listens there: analytics posts fail quietly, as they may.
        "REELSHELL_BI_CALLBACK_URL=http://127.0.0.1:9/bi/collect",
        "REELSHELL_SAMPLE_GAME_SERVER=127.0.0.1:" + std::to_string(server->Port()),
        "REELSHELL_SOCKET_RSA_PRIVATE_KEY_XML=" + keys.privateKeyXml,
        "REELSHELL_SOCKET_AES_IV=" + keys.iv,
    };
    env.push_back("REELSHELL_SAMPLE_BOT=" + botRate);
    return env;
}

FleetResult FleetWorld::RunFleet(std::vector<std::string> args, std::vector<std::string> env,
                                 std::chrono::seconds limit) const {
    std::vector<std::string> command = {REELSHELL_BINARY, "fleet"};
    if (!Has(args, "--package")) {
        command.insert(command.end(), {"--package", REELSHELL_SAMPLE_PACKAGE});
    }
    if (!Has(args, "--data-root")) {
        command.insert(command.end(), {"--data-root", DataRoot().string()});
    }
    if (!Has(args, "--json")) {
        command.insert(command.end(), {"--json", JsonFile().string()});
    }
    command.insert(command.end(), args.begin(), args.end());
    std::error_code ignored;
    // Removes the result of an earlier run, so a program that ends without writing one leaves json
    // empty instead of showing old figures.
    fs::remove(JsonFile(), ignored);
    TestSupport::ChildProcess fleet(
        {.args = command, .env = std::move(env), .outputFile = dir / "fleet-output.txt"});
    FleetResult result;
    const std::optional<int> status = fleet.Wait(limit);
    // No status within the limit becomes -1, which no exit status equals.
    result.status = status.value_or(-1);
    result.output = fleet.Output();
    if (fs::exists(JsonFile())) {
        // With exceptions off, broken JSON gives a discarded value, for which Clients() returns an
        // empty list.
        result.json = nlohmann::json::parse(TestSupport::ReadFile(JsonFile()), nullptr, false);
    }
    return result;
}

nlohmann::json FleetWorld::SettledServerStats(std::chrono::seconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    nlohmann::json stats;
    while (std::chrono::steady_clock::now() < deadline) {
        const fs::path file = dir / "server-stats.json";
        if (fs::exists(file)) {
            stats = nlohmann::json::parse(TestSupport::ReadFile(file), nullptr, false);
            // A missing count of open connections is taken as 1, that is, not settled. Accepted
            // must be above 0 because a server nobody has reached yet has none open either.
            if (stats.is_object() && stats.value("open", 1) == 0 && stats.value("accepted", 0) > 0) {
                return stats;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Out of time: the last reading goes back as it is, null if there was none, so the caller has
    // to check it.
    return stats;
}

std::vector<nlohmann::json> Clients(const nlohmann::json& fleet) {
    std::vector<nlohmann::json> clients;
    if (fleet.is_object() && fleet.contains("per_client")) {
        for (const nlohmann::json& client : fleet["per_client"]) {
            clients.push_back(client);
        }
    }
    return clients;
}

}  // namespace FleetTests
