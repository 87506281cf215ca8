// What the fleet tests run against: the real reelshell program as the fleet and its clients, the sample
// package, nginx serving a version record that says the package is current (so no client downloads), and
// the real dev game server writing its figures (--stats), encrypted as in production.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "network/vx_tcp_network_support.h"
#include "support/nginx_server.h"
#include "support/temp_dir.h"

namespace FleetTests {

struct FleetResult {
    int status = -1;
    std::string output;
    // The --json document, when one was written.
    nlohmann::json json;
};

class FleetWorld {
  public:
    // `serverArguments` go to the dev server (after its keys and --stats).
    explicit FleetWorld(std::vector<std::string> serverArguments = {});

    // "NAME=value" entries for the fleet: the CDN, the game server, its keys, the bot at `botRate` spins a
    // second (none when empty).
    std::vector<std::string> Environment(const std::string& botRate = "4") const;
    // Runs `reelshell fleet` with `args` (the data root and the JSON file are added unless given).
    FleetResult RunFleet(std::vector<std::string> args, std::vector<std::string> env,
                         std::chrono::seconds limit = std::chrono::seconds(90)) const;
    // The dev server's figures once every connection it accepted has closed (or after `limit`).
    nlohmann::json SettledServerStats(std::chrono::seconds limit = std::chrono::seconds(10)) const;

    std::filesystem::path DataRoot() const { return dir / "clients"; }
    std::filesystem::path JsonFile() const { return dir / "fleet.json"; }
    uint16_t ServerPort() const { return server->Port(); }

    TestSupport::TempDir dir;
    std::unique_ptr<TestSupport::NginxServer> cdn;
    std::unique_ptr<NetworkTest::DevServerProcess> server;
};

// The clients of a fleet document by index.
std::vector<nlohmann::json> Clients(const nlohmann::json& fleet);

}  // namespace FleetTests
