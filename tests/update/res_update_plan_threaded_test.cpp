// The resource update plans on a worker thread: the frames go on while it runs (the update screen keeps
// drawing), the state waits for it across them, and leaving the state while it runs stops it.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "boot/my_game_manager.h"
#include "boot/url_setting.h"
#include "boot/version_manager.h"
#include "boot_screen_fixture.h"
#include "compliance/location.h"
#include "platform/bundles/bundle_index.h"
#include "platform/crypto/md5.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/time.h"
#include "platform/http/network_reachability.h"
#include "resources/bundle_inventory.h"
#include "small_manifest.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"
#include "update/res_update.h"
#include "update/res_update_plan_task.h"
#include "update/states/start_game.h"
#include "update/update_machine.h"

using Framework::UpdateMachine;

namespace {

// Holds the plan's worker where it starts, until released; notes the thread it ran on.
class PlanGate {
  public:
    // Runs on the worker. The wait gives up the mutex, so the test thread can still query and open
    // the gate meanwhile. After 20 seconds the worker goes on by itself, so a test that fails to
    // open the gate cannot hang the join for good. If the gate is already open, the wait returns
    // at once.
    void Enter() {
        std::unique_lock lock(mutex_);
        thread_ = std::this_thread::get_id();
        entered_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::seconds(20), [&] { return open_; });
    }
    // The gate never closes again, so a second call, as from the fixture's destructor, changes
    // nothing. The lock ends before the notification, so the woken worker need not wait for it.
    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // Returns true at once if the worker came by earlier, because the flag stays set.
    bool WaitEnteredFor(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return entered_; });
    }
    // Holds a default id until the worker has entered, so it means something only after
    // RunUntilPlanning has succeeded.
    std::thread::id Thread() {
        std::lock_guard lock(mutex_);
        return thread_;
    }

  private:
    std::mutex mutex_;
    // Serves both directions, entering and opening, so each waiter checks its own flag when it
    // wakes.
    std::condition_variable changed_;
    bool entered_ = false;
    bool open_ = false;
    std::thread::id thread_;
};

class ResUpdatePlanThreadedTest : public UpdateTests::BootScreenTest {
  protected:
    ResUpdatePlanThreadedTest() {
        LoadBoot();
        Machine().ResetForTests();
        Framework::VersionManager::Reset();
        Framework::BundleInventory::ResetPackage();
        Platform::Bundles::BundleIndex::ForgetLoaded();
        URLSetting::Reset();
        Framework::Location::ResetForTests();
        Platform::Reachability::SetOverride(Platform::NetworkReachability::ReachableViaLocalAreaNetwork);
        Framework::StartGame::Steps steps;
        steps.InitLua = [] { return NoLua(); };
        steps.StartGameLogic = [] {};
        steps.StartBundleCleanup = [] {};
        Framework::StartGame::SetSteps(std::move(steps));
        Framework::RegisterResUpdate();
        // A path that is not set up below gets a 404, so an unexpected download fails instead of
        // passing unnoticed.
        server.SetDefaultResponse({.status = 404, .body = "none"});
        // Package version 1 against the server's 5 is what makes an update due, while both sides
        // name app version 1.0.0.
        TestSupport::WriteFile(dir / "package" / "res_version.txt", "1");
        Platform::DeploySettings::LoadFromText(
            nlohmann::json{{"app_version", "1.0.0"}, {"cdn_roots", {server.Url("/cdn")}}}.dump());
        server.SetResponse("/cdn/Android/version.json",
                           {.body = R"({"Online": {"BundleVersion": "1.0.0", "ResVersion": 5}})"});
        const std::string bundle = "bundle content";
        // The name has to be the MD5 of the content, since bundles are checked against the digest
        // in their name.
        const std::string name = Platform::Crypto::Md5::ToHex(Platform::Crypto::Md5::Hash(bundle)) + ".u";
        server.SetResponse("/cdn/Android/versionlist_5.txt",
                           {.body = manifest.name + "|" + std::to_string(manifest.bytes.size()) + "\n" +
                                    name + "|" + std::to_string(bundle.size()) + "\n"});
        server.SetResponse("/cdn/Android/" + manifest.name, {.body = manifest.bytes});
        server.SetResponse("/cdn/Android/" + name, {.body = bundle});
        // The hook captures this fixture, so the destructor has to remove it before the gate goes
        // away.
        Framework::ResUpdatePlanTask::SetWorkerHook([this] { gate.Enter(); });
    }
    // The gate opens first because resetting the machine joins the worker, and a held worker would
    // stall that for up to 20 seconds. The join in turn comes before the members are destroyed, as
    // the worker uses the gate.
    ~ResUpdatePlanThreadedTest() override {
        gate.Open();
        Framework::ResUpdatePlanTask::SetWorkerHook({});
        Machine().ResetForTests();
        UpdateMachine::SetResUpdateFactory({});
        Framework::StartGame::ResetSteps();
        Platform::Reachability::SetOverride(std::nullopt);
        Framework::Location::ResetForTests();
        Platform::Bundles::BundleIndex::ForgetLoaded();
        Framework::BundleInventory::ResetPackage();
        Framework::VersionManager::Reset();
        URLSetting::Reset();
    }

    static UpdateMachine& Machine() { return UpdateMachine::Instance(); }
    static Platform::Routine NoLua() { co_return; }

    // Frames until the worker is held at the gate; the requests before it take real time.
    bool RunUntilPlanning() {
        // The limit is real time, not a number of frames, because the requests run against a real
        // server. Each round draws one frame and then gives the worker up to a millisecond to
        // arrive.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!entered) {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            Frame();
            entered = gate.WaitEnteredFor(std::chrono::milliseconds(1));
        }
        return true;
    }

    const UpdateTests::SmallManifest manifest = UpdateTests::MakeSmallManifest();
    TestSupport::HttpTestServer server;
    PlanGate gate;
    bool entered = false;
};

TEST_F(ResUpdatePlanThreadedTest, FramesGoOnWhileThePlanRunsAndTheStateWaitsForIt) {
    Machine().Start(Framework::Core::MyGameManager::Instance());
    ASSERT_TRUE(RunUntilPlanning()) << Machine().CurrentName();
    // The id was noted inside the hook, so it tells where the plan itself runs.
    EXPECT_NE(gate.Thread(), std::this_thread::get_id()) << "the plan ran on the main thread";

    const double before = Platform::Time::RealtimeSinceStartup();
    // The worker is held throughout, so the state has to stay put for all 120 frames. The engine
    // clock must gain more than 1.9 seconds, close to 16 ms a frame.
    for (int i = 0; i < 120; ++i) {
        Frame();
    }
    EXPECT_GT(Platform::Time::RealtimeSinceStartup() - before, 1.9) << "the frames did not go on";
    EXPECT_EQ(Machine().CurrentName(), "ResUpdate");
    // The two are version.json and versionlist_5.txt; the manifest and the bundle may be requested
    // only once the plan has named them.
    EXPECT_EQ(server.Requests().size(), 2u) << "something was fetched before the plan was done";

    gate.Open();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Machine().IsFinished() && std::chrono::steady_clock::now() < limit) {
        Frame();
        // Leaves real time for the worker and the transfers, which do not advance with the frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(Machine().IsFinished()) << Machine().CurrentName();
    EXPECT_EQ(TestSupport::ReadFile(dir / "data" / "res_version.txt"), "5");
}

TEST_F(ResUpdatePlanThreadedTest, LeavingTheStateWhileItPlansStopsTheWorker) {
    Machine().Start(Framework::Core::MyGameManager::Instance());
    ASSERT_TRUE(RunUntilPlanning()) << Machine().CurrentName();
    // Opened before the reset, which would otherwise wait on the held worker. The plan may thus
    // still be running when the state is left.
    gate.Open();
    // Joins the worker; nothing of the plan reaches a state that is gone.
    Machine().ResetForTests();
    // Gives a late result a few frames to show itself; a missing version file then confirms that
    // the update did not go on.
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_EQ(Machine().CurrentName(), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "res_version.txt"));
}

}  // namespace
