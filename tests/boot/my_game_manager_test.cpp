/*
 * Drives the game host through engine frames and scene loads, without starting a script domain.
 * The host is a single persistent component: its frame update raises the OnUpdate event and drains
 * the MainThreadDispatcher queue, whether or not the game has started. A single load of the
 * "Reboot" scene stops the hooks and runs the reboot steps around the domain reset. Subscribers
 * and reboot steps are static, so tests that set them take them away again.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boot/main_thread_dispatcher.h"
#include "boot/my_game_manager.h"
#include "lua_bridge/g_lua_env.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_info.h"
#include "support/engine_fixture.h"

using namespace Platform;
using Framework::Core::MainThreadDispatcher;
using Framework::Core::MyGameManager;

namespace {

class MyGameManagerTest : public TestSupport::EngineTest {
  protected:
    // The Lobby scene names its component by type, so the type has to be registered before the
    // scene is loaded.
    MyGameManagerTest() {
        TypeRegistry::Register(MyGameManager::StaticType());
        SceneManager::RegisterSceneText("Reboot", R"({"objects": []})");
        SceneManager::RegisterSceneText("Lobby", R"({"objects": [
            {"name": "Host2", "components": [{"type": "Framework.Core.MyGameManager"}]}]})");
    }
};

TEST_F(MyGameManagerTest, HostIsCreatedOnceAndSurvivesSceneLoads) {
    MyGameManager* host = MyGameManager::Instance();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(MyGameManager::Instance(), host);
    EXPECT_EQ(host->GetGameObject()->Name(), "MyGameManager");
    EXPECT_TRUE(host->GetGameObject()->GetScene()->IsPersistentScene());

    // A second host arriving with a later scene removes its own object and leaves the first in charge.
    ASSERT_TRUE(engine->LoadSceneNow("Lobby"));
    // The duplicate is still found right after the load, because its object is removed only in the
    // course of the next frame.
    EXPECT_NE(GameObject::Find("Host2"), nullptr);
    Frame();
    EXPECT_EQ(GameObject::Find("Host2"), nullptr);
    EXPECT_EQ(MyGameManager::Instance(), host);
}

TEST_F(MyGameManagerTest, PerFrameSubscribersAndQueuedCallbacksRunBeforeTheGameStarts) {
    MyGameManager* host = MyGameManager::Instance();
    int ticks = 0;
    const EventHandle tick = MyGameManager::OnUpdate().Add([&] { ++ticks; });
    std::vector<int> order;
    // Callback 1 queues 3 behind the waiting 2, which gives the order 1, 2, 3.
    MainThreadDispatcher::Enqueue([&] {
        order.push_back(1);
        MainThreadDispatcher::Enqueue([&] { order.push_back(3); });  // queued while draining: same frame
    });
    MainThreadDispatcher::Enqueue([&] { order.push_back(2); });
    EXPECT_FALSE(host->HasGameStart);
    Frame();
    Frame();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // The subscriber refers to the local `ticks` and must not outlive this test.
    MyGameManager::OnUpdate().Remove(tick);
}

// An exception ends the drain for that frame. The callback that threw is already off the queue, so
// the next frame goes on with 3 and the failure is logged once.
TEST_F(MyGameManagerTest, FailingCallbackLeavesTheRestForTheNextFrame) {
    MyGameManager::Instance();
    std::vector<int> order;
    MainThreadDispatcher::Enqueue([&] { order.push_back(1); });
    MainThreadDispatcher::Enqueue([] { throw std::runtime_error("callback failed"); });
    MainThreadDispatcher::Enqueue([&] { order.push_back(3); });
    Frame();
    EXPECT_EQ(order, (std::vector<int>{1}));
    EXPECT_EQ(log.Count(LogType::Exception, "callback failed"), 1u);
    Frame();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

TEST_F(MyGameManagerTest, QueuedRoutineStartsOnTheHost) {
    MyGameManager::Instance();
    int steps = 0;
    // The counter is a parameter and not a capture: the lambda object is gone after this
    // statement, while the coroutine runs on for two frames and would read a dead capture.
    MainThreadDispatcher::Enqueue([](int& s) -> Routine {
        ++s;
        co_await NextFrame{};
        ++s;
    }(steps));
    EXPECT_EQ(steps, 0);
    Frame();
    EXPECT_EQ(steps, 1);
    Frame();
    EXPECT_EQ(steps, 2);
}

TEST_F(MyGameManagerTest, GameWithoutStartHookStillCountsAsStarted) {
    MyGameManager* host = MyGameManager::Instance();
    host->StartGame();
    EXPECT_TRUE(host->HasGameStart);
    Frame();
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(MyGameManagerTest, SingleLoadOfRebootRunsTheRebootStepsAndAdditiveDoesNot) {
    MyGameManager* host = MyGameManager::Instance();
    host->StartGame();
    std::vector<std::string> steps;
    // "before:1" shows that the game still counts as started when BeforeReset runs; the flag is
    // down by the time the load returns.
    MyGameManager::SetRebootSteps(
        {.BeforeReset = [&] { steps.push_back("before:" + std::to_string(host->HasGameStart)); },
         .AfterReset =
             [&](MyGameManager* rebooted) {
                 steps.push_back(rebooted == host ? "after:host" : "after:other");
             }});
    const int generation = Framework::GLuaEnv::ResetGeneration();

    ASSERT_TRUE(engine->LoadSceneNow("Reboot", LoadSceneMode::Additive));
    EXPECT_TRUE(host->HasGameStart);
    EXPECT_TRUE(steps.empty());

    ASSERT_TRUE(engine->LoadSceneNow("Reboot"));
    EXPECT_FALSE(host->HasGameStart);  // the hooks stop in the same frame
    // No script domain was started, so the reset has nothing to rebuild and keeps the generation.
    EXPECT_EQ(Framework::GLuaEnv::ResetGeneration(), generation);
    EXPECT_EQ(steps, (std::vector<std::string>{"before:1", "after:host"}));
    // The steps capture locals of this test by reference, so they are cleared before those go
    // away.
    MyGameManager::SetRebootSteps({});
}

}  // namespace
