// A running engine with the game host (so main-thread deliveries run every frame), deployment settings of
// the test's choosing, every platform-service facade reset before and after each test, and helpers to run
// frames until a real exchange has answered, to read the service log and to look for leaked secrets.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/child_process.h"
#include "support/engine_fixture.h"

namespace ServicesTesting {

class ServicesTest : public TestSupport::EngineTest {
  public:
    // Every facade and headless client back to its state at process start.
    static void ResetAllServices();

  protected:
    ServicesTest();
    ~ServicesTest() override;

    // Replaces the deployment settings.
    void Configure(const nlohmann::json& settings);

    // Frames of 1/60 s until `done` holds; gives up after `limit` of real time (for real I/O only: rules of
    // time run on the manual clock).
    bool FramesUntil(const std::function<bool()>& done,
                     std::chrono::milliseconds limit = std::chrono::seconds(10));
    void Frames(int count);

    // Service-log lines of one service (and call, when given), oldest first.
    static std::vector<nlohmann::json> Calls(const std::string& service, const std::string& call = "");
    // Every text a secret could leak into: the engine log, the service log in memory and on disk.
    std::vector<std::string> EverythingLogged() const;
    void ExpectNotLogged(const std::string& secret) const;
};

// The identity companion server (tools/identityserver) as a child process on a free loopback port.
class IdentityServer {
  public:
    explicit IdentityServer(const std::filesystem::path& workDir, std::vector<std::string> args = {});
    std::string Url(const std::string& path = "") const;
    // Changes one provider's outcome at run time.
    void SetOutcome(const std::string& provider, const std::string& outcome) const;
    // How many requests reached `path`.
    int Count(const std::string& path) const;
    // The settings that point every sign-in client here.
    nlohmann::json Settings() const;

  private:
    std::unique_ptr<TestSupport::ChildProcess> process_;
    int port_ = 0;
};

}  // namespace ServicesTesting
