// `reelshell fleet` end to end: the real program starts real clients of the sample package as bots against
// the real dev game server, and what it reports is held against what the server saw.
#include <signal.h>
#include <sys/mount.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fleet_test_support.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace FleetEndToEndTests {

namespace fs = std::filesystem;
using FleetTests::Clients;
using FleetTests::FleetResult;
using FleetTests::FleetWorld;

// The identity kept in a client's own data directory. Tests gather these in a set, which comes out
// too small if two clients share one.
std::string DeviceOf(const fs::path& dataDir) {
    return TestSupport::ReadFile(dataDir / "device_uuid");
}

// A missing total gives -1, which no count can be, so it fails an equality check instead of
// passing as zero.
double Total(const nlohmann::json& fleet, const char* name) {
    return fleet["totals"].value(name, -1.0);
}

// Counts of the whole fleet beside the server's own: every spin and heartbeat the clients saw was
// answered by the server, and at most one request per client was still in flight when it stopped.
void ExpectMatchesServer(const nlohmann::json& fleet, const nlohmann::json& server, size_t clients) {
    ASSERT_TRUE(server.is_object()) << server;
    double connects = 0;
    for (const nlohmann::json& client : Clients(fleet)) {
        // The reconnects leave out the first connection, hence the 1: a client with two reconnects
        // accounts for three accepted connections, one that never got through for none.
        connects += client["ever_connected"].get<bool>() ? 1 + client["reconnects"].get<double>() : 0;
    }
    EXPECT_EQ(server["accepted"].get<double>(), connects) << server;
    for (const auto& [ours, theirs] :
         {std::pair{"spins", "spins"}, std::pair{"heartbeat_answers", "pings"}}) {
        SCOPED_TRACE(ours);
        // The server may be ahead by one unanswered request per client, but not behind. With 3
        // clients and 40 spins at the server, the fleet may say 37 to 40.
        EXPECT_LE(Total(fleet, ours), server[theirs].get<double>());
        EXPECT_GE(Total(fleet, ours) + static_cast<double>(clients), server[theirs].get<double>());
    }
}

TEST(FleetTest, BotsConnectSpinAndStopCleanlyAndTheFiguresMatchTheServer) {
    FleetWorld world;
    const FleetResult run = world.RunFleet(
        {"--clients", "3", "--seconds", "4", "--fps", "20", "--ramp-up", "1"}, world.Environment());
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<nlohmann::json> clients = Clients(run.json);
    ASSERT_EQ(clients.size(), 3u) << run.json;
    std::set<std::string> devices;
    for (size_t i = 0; i < clients.size(); ++i) {
        const nlohmann::json& client = clients[i];
        SCOPED_TRACE(client.dump());
        EXPECT_EQ(client["index"], i);
        EXPECT_EQ(client["outcome"], "finished");
        EXPECT_EQ(client["exit"], "exit 0");
        EXPECT_TRUE(client["connected"].get<bool>());
        // Four seconds at four spins a second, after a boot of about a second.
        EXPECT_GE(client["spins"].get<double>(), 6);
        // 24 is four a second for six seconds, two more than asked for, as room for a run that
        // takes longer to stop.
        EXPECT_LE(client["spins"].get<double>(), 4 * 6);
        EXPECT_EQ(client["errors"], 0);
        EXPECT_EQ(client["reconnects"], 0);
        EXPECT_GT(client["peak_rss_bytes"].get<int64_t>(), 1'000'000);
        EXPECT_GT(client["pss_bytes"].get<int64_t>(), 0);
        // PSS charges a shared page only in part to each process that maps it, so it cannot exceed
        // the resident size, let alone its peak.
        EXPECT_LE(client["pss_bytes"].get<int64_t>(), client["peak_rss_bytes"].get<int64_t>());
        EXPECT_GT(client["cpu_seconds"].get<double>(), 0);
        const fs::path data = client["data_dir"].get<std::string>();
        // Directory names pad the index to five digits; four written zeros are right only while i
        // has one digit.
        EXPECT_EQ(data, world.DataRoot() / ("client-0000" + std::to_string(i)));
        devices.insert(DeviceOf(data));
        // Started evenly over the ramp-up's second.
        EXPECT_NEAR(client["started_at"].get<double>(), 0.5 * static_cast<double>(i), 0.2);
    }
    EXPECT_EQ(devices.size(), 3u) << "clients share a device identity";
    EXPECT_EQ(Total(run.json, "connected"), 3);
    EXPECT_EQ(Total(run.json, "failed"), 0);
    // Waits until the server has no open connection, since its counts may still move before that.
    ExpectMatchesServer(run.json, world.SettledServerStats(), clients.size());
    // The summary table says the same.
    EXPECT_THAT(run.output, testing::HasSubstr("ended: 3 finished, 0 died, 0 hung, 0 not started"));
    // The space after the number matters: without it a total of 12 would also match 120.
    EXPECT_THAT(run.output,
                testing::ContainsRegex("spins +" + std::to_string(int(Total(run.json, "spins"))) + " "));
}

TEST(FleetTest, ShardsStartDisjointSharesUnderTheIndicesOfOneFleet) {
    FleetWorld world;
    std::vector<int64_t> indices;
    std::set<std::string> devices;
    std::vector<nlohmann::json> documents;
    // Three shards of five clients side by side, as a batch runner would start them.
    std::vector<std::unique_ptr<TestSupport::ChildProcess>> shards;
    for (int shard = 0; shard < 3; ++shard) {
        // All three are started before the first is waited for, so they run side by side on one
        // data root. Each gets its own JSON and output file, as they would otherwise write over
        // each other's.
        shards.push_back(std::make_unique<TestSupport::ChildProcess>(TestSupport::ChildProcess::Options{
            .args = {REELSHELL_BINARY, "fleet", "--clients", "5", "--shard", std::to_string(shard) + "/3",
                     "--package", REELSHELL_SAMPLE_PACKAGE, "--data-root", world.DataRoot().string(),
                     "--frames", "40", "--fps", "20", "--json",
                     (world.dir / ("shard" + std::to_string(shard) + ".json")).string()},
            .env = world.Environment(),
            .outputFile = world.dir / ("shard" + std::to_string(shard) + ".txt")}));
    }
    for (int shard = 0; shard < 3; ++shard) {
        ASSERT_EQ(shards[shard]->Wait(std::chrono::seconds(60)), 0) << shards[shard]->Output();
        const nlohmann::json document = nlohmann::json::parse(
            TestSupport::ReadFile(world.dir / ("shard" + std::to_string(shard) + ".json")));
        EXPECT_EQ(document["shard"]["index"], shard);
        EXPECT_EQ(document["clients_in_fleet"], 5);
        for (const nlohmann::json& client : Clients(document)) {
            indices.push_back(client["index"].get<int64_t>());
            EXPECT_EQ(client["outcome"], "finished") << client;
            devices.insert(DeviceOf(client["data_dir"].get<std::string>()));
        }
        documents.push_back(document);
    }
    // Shards are read in order, so this also fixes the order of the shares: client 0, then 1 and
    // 2, then 3 and 4. No index is missing or started twice.
    EXPECT_THAT(indices, testing::ElementsAre(0, 1, 2, 3, 4));
    EXPECT_EQ(devices.size(), 5u);
    EXPECT_EQ(Clients(documents[0]).size(), 1u);
    EXPECT_EQ(Clients(documents[1]).size(), 2u);
    EXPECT_EQ(Clients(documents[2]).size(), 2u);
    const nlohmann::json server = world.SettledServerStats();
    // One connection per client: a reconnect would push this above 5.
    EXPECT_EQ(server["accepted"], 5) << server;
}

// A client program for the fault cases: the fleet's index decides what it does.
void WriteFakeClient(const fs::path& path) {
    // Client 0 ends on its own with status 3. Client 1 ignores SIGTERM, so it takes SIGKILL to end
    // it. The others end with 0 on SIGTERM; their sleep is short because the shell runs a trap
    // only after the current command returns, and a long sleep would use up the grace time.
    TestSupport::WriteFile(path, R"(#!/bin/sh
case "$REELSHELL_FLEET_CLIENT" in
0) echo "fake client: starting"; echo "fake client: giving up"; exit 3 ;;
1) trap '' TERM; echo "fake client: ignoring SIGTERM"; while :; do sleep 1; done ;;
*) trap 'echo "fake client: stopped"; exit 0' TERM; while :; do sleep 0.1; done ;;
esac
)");
    fs::permissions(path, fs::perms::owner_all);
}

TEST(FleetTest, ADyingClientAndAHangingOneAreCountedWithTheirStatusAndLastLines) {
    FleetWorld world;
    const fs::path fake = world.dir / "fake-client.sh";
    WriteFakeClient(fake);
    // The run should take about 2 seconds plus 1 of grace; the limit of 20 leaves room for a slow
    // machine.
    const auto started = std::chrono::steady_clock::now();
    const FleetResult run =
        world.RunFleet({"--clients", "3", "--seconds", "2", "--grace", "1", "--client-binary", fake.string()},
                       world.Environment());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20))
        << "the hung client was waited for";
    EXPECT_EQ(run.status, 1) << run.output;
    const std::vector<nlohmann::json> clients = Clients(run.json);
    ASSERT_EQ(clients.size(), 3u) << run.output;
    EXPECT_EQ(clients[0]["outcome"], "died");
    EXPECT_EQ(clients[0]["exit"], "exit 3");
    EXPECT_THAT(clients[0]["last_log_lines"],
                testing::ElementsAre("fake client: starting", "fake client: giving up"));
    EXPECT_EQ(clients[1]["outcome"], "hung");
    EXPECT_EQ(clients[1]["exit_signal"], SIGKILL);
    EXPECT_THAT(clients[1]["last_log_lines"], testing::ElementsAre("fake client: ignoring SIGTERM"));
    EXPECT_EQ(clients[2]["outcome"], "finished") << clients[2];
    // One died and one hung; both count as failed, which is also why the program returns 1.
    EXPECT_EQ(Total(run.json, "failed"), 2);
    EXPECT_THAT(run.output, testing::HasSubstr("client-00000 died: ended with exit 3"));
    EXPECT_THAT(run.output, testing::HasSubstr("      | fake client: giving up"));
    EXPECT_THAT(run.output, testing::HasSubstr("client-00001 hung: did not end within the grace time"));
}

TEST(FleetTest, AClientWhoseBootFailsDiesWithTheReasonInItsLastLines) {
    FleetWorld world;
    const fs::path package = world.dir / "package";
    fs::copy(REELSHELL_SAMPLE_PACKAGE, package, fs::copy_options::recursive);
    // Cut off in the middle of the JSON, so the scene cannot be parsed. The damage is done to a
    // copy, as other tests use the sample package too.
    TestSupport::WriteFile(package / "Scenes" / "Boot.json", "{\"broken\": ");
    const FleetResult run = world.RunFleet(
        {"--clients", "1", "--seconds", "5", "--package", package.string()}, world.Environment());
    EXPECT_EQ(run.status, 1);
    const std::vector<nlohmann::json> clients = Clients(run.json);
    ASSERT_EQ(clients.size(), 1u) << run.output;
    EXPECT_EQ(clients[0]["outcome"], "died");
    EXPECT_EQ(clients[0]["exit"], "exit 1");
    // Dumping the list to one string finds the reason in whichever line it stands.
    EXPECT_THAT(clients[0]["last_log_lines"].dump(), testing::HasSubstr("the Boot scene of"));
}

TEST(FleetTest, AServerThatRefusesConnectionsIsCountedAndRetriedAtAGrowingPause) {
    FleetWorld world;
    std::vector<std::string> env = world.Environment();
    // A port nothing listens on: every connect is refused at once.
    const uint16_t closedPort = [] {
        // The probe lives only until the lambda returns. What is left is the number of a port that
        // could be listened on a moment ago and has no listener now.
        NetworkTest::RawServer probe;
        return probe.Port();
    }();
    for (std::string& entry : env) {
        // Replaces the entry instead of adding a second, since with two of one name it is unclear
        // which the client would read.
        if (entry.starts_with("REELSHELL_SAMPLE_GAME_SERVER=")) {
            entry = "REELSHELL_SAMPLE_GAME_SERVER=127.0.0.1:" + std::to_string(closedPort);
        }
    }
    const FleetResult run = world.RunFleet({"--clients", "2", "--seconds", "5", "--fps", "20"}, env);
    // A client that cannot reach its server is no failed client: it retries until its time is up,
    // and the fleet still ends with 0.
    ASSERT_EQ(run.status, 0) << run.output;
    for (const nlohmann::json& client : Clients(run.json)) {
        SCOPED_TRACE(client.dump());
        EXPECT_FALSE(client["ever_connected"].get<bool>());
        EXPECT_EQ(client["spins"], 0);
        // Pauses of 1, 2, 4 ... seconds: about four attempts in five seconds, never hundreds.
        EXPECT_GE(client["connect_failures"].get<double>(), 2);
        // A retry loop without pauses would pass this bound almost at once; a client that gave up
        // after one attempt would miss the lower one.
        EXPECT_LE(client["connect_failures"].get<double>(), 5);
    }
    EXPECT_EQ(Total(run.json, "connected"), 0);
}

TEST(FleetTest, ASignalStopsEveryClientCleanlyAndStillGivesTheSummary) {
    FleetWorld world;
    // Not through RunFleet, which returns only after its wait for the program, while this test
    // must signal it halfway. No --seconds or --frames is given, so the signal is what ends the
    // run.
    std::vector<std::string> command = {REELSHELL_BINARY, "fleet",
                                        "--clients",      "2",
                                        "--package",      REELSHELL_SAMPLE_PACKAGE,
                                        "--data-root",    world.DataRoot().string(),
                                        "--json",         world.JsonFile().string()};
    TestSupport::ChildProcess fleet(
        {.args = command, .env = world.Environment(), .outputFile = world.dir / "out.txt"});
    // Until both bots have connected.
    const auto connected = [&] {
        for (const char* client : {"client-00000", "client-00001"}) {
            const fs::path log = world.DataRoot() / client / "reelshell.log";
            // A client that has not come far enough to have a log counts as not connected.
            if (!fs::exists(log) ||
                TestSupport::ReadFile(log).find("sample bot: connected") == std::string::npos) {
                return false;
            }
        }
        return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Running out of time is not reported here: the test goes on and fails at the checks on
    // connected below.
    while (!connected() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The next report of each carries the connection.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    fleet.Signal(SIGINT);
    // Ending on SIGINT counts as a normal end, so the status is 0.
    ASSERT_EQ(fleet.Wait(std::chrono::seconds(30)), 0) << fleet.Output();
    const nlohmann::json document = nlohmann::json::parse(TestSupport::ReadFile(world.JsonFile()));
    EXPECT_TRUE(document["interrupted"].get<bool>());
    for (const nlohmann::json& client : Clients(document)) {
        EXPECT_EQ(client["outcome"], "finished") << client;
        EXPECT_TRUE(client["connected"].get<bool>()) << client;
    }
    EXPECT_THAT(fleet.Output(), testing::HasSubstr("ended by a signal"));
}

// A data root on a file system of a few hundred kilobytes: the first clients fill it, the rest are not
// started, and the fleet says why. Needs the right to mount (root in CI); skipped without it.
TEST(FleetTest, AFullDataRootStopsFurtherStartsWithAClearError) {
    FleetWorld world;
    const fs::path root = world.dir / "small";
    fs::create_directories(root);
    if (mount("tmpfs", root.c_str(), "tmpfs", 0, "size=256k") != 0) {
        GTEST_SKIP() << "cannot mount a small file system here";
    }
    // Declared after world, so destroyed before it: the mount is off the tree by the time world
    // goes. MNT_DETACH detaches it even if something still has a file open there.
    struct Unmount {
        fs::path path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{root};
    // A seed of 100 KB per client: the third does not fit.
    const fs::path seed = world.dir / "seed";
    TestSupport::WriteFile(seed / "Bundles" / "0123456789abcdef0123456789abcdef.u",
                           std::string(100 * 1024, 'x'));
    TestSupport::WriteFile(seed / "res_version.txt", "100\n");
    // /bin/true ends at once, so the space is taken by the copied seeds and not by running
    // clients: two need 200 KB of the 256, a third would need 300.
    const FleetResult run = world.RunFleet({"--clients", "6", "--seconds", "1", "--data-root", root.string(),
                                            "--seed-data", seed.string(), "--client-binary", "/bin/true"},
                                           world.Environment());
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.output, testing::HasSubstr("is full"));
    const std::vector<nlohmann::json> clients = Clients(run.json);
    ASSERT_EQ(clients.size(), 6u) << run.output;
    EXPECT_EQ(clients.back()["outcome"], "not started");
    EXPECT_THAT(clients.back()["failure"].get<std::string>(), testing::HasSubstr("the data root is full"));
    EXPECT_TRUE(run.json["data_root_full"].get<bool>());
}

TEST(FleetTest, BadCommandLinesAreRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // The package p and the data root d need not exist, as each line is refused before they
    // matter. 2/2 is one past the last shard, and 0/3 asks for three shards of two clients, which
    // would leave one empty.
    const std::vector<Case> cases = {
        {{"--clients", "0", "--package", "p", "--data-root", "d"}, "--clients takes a whole number from 1"},
        {{"--clients", "2", "--package", "p"}, "are required"},
        {{"--clients", "2", "--package", "p", "--data-root", "d", "--frames", "5", "--seconds", "3"},
         "exclude"},
        {{"--clients", "2", "--package", "p", "--data-root", "d", "--shard", "2/2"}, "0 <= I < N"},
        {{"--clients", "2", "--package", "p", "--data-root", "d", "--shard", "0/3"}, "more shards than"},
        {{"--clients", "2", "--package", "p", "--data-root", "d", "--ramp-up", "-1"}, "--ramp-up takes"},
        {{"--clients", "2", "--package", "p", "--data-root", "d", "--fps"}, "--fps needs a value"},
        {{"--clients", "2", "--package", "p", "--data-root", "d", "--colour"}, "unknown option '--colour'"},
    };
    TestSupport::TempDir dir;
    for (const Case& c : cases) {
        std::vector<std::string> command = {REELSHELL_BINARY, "fleet"};
        command.insert(command.end(), c.args.begin(), c.args.end());
        TestSupport::ChildProcess fleet({.args = command, .outputFile = dir / "out.txt"});
        // Status 2 marks a bad command line, apart from the 1 of a fleet with failed clients.
        EXPECT_EQ(fleet.Wait(std::chrono::seconds(10)), 2) << c.reason;
        EXPECT_THAT(fleet.Output(), testing::HasSubstr(c.reason));
    }
}

}  // namespace FleetEndToEndTests
