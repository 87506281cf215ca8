// The bridge's per-frame maintenance with a real domain: references released after the frame's updates,
// rebuilds at the end of the frame, and a registry that does not grow however often handles come and go.
#include <gtest/gtest.h>

#include "lua_bridge/lua_frame_pump.h"
#include "lua_bridge/lua_ref_release_queue.h"
#include "lua_test_support.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"

using Framework::GLuaEnv;

namespace LuaTest {
namespace {

class LuaFramePumpTest : public LuaEnvTest {
  protected:
    void SetUp() override {
        StartEnv();
        Frame();
    }
};

// Drops a handle during Update and records, in LateUpdate of the same frame, what was still held.
class HandleDropper : public Platform::MonoBehaviour {
  public:
    void Update() override {
        if (handle) {
            handle = nullptr;
            dropped = true;
        }
    }
    std::function<void()> handle;
    bool dropped = false;
};

TEST_F(LuaFramePumpTest, ReleasesHappenAfterTheFramesUpdates) {
    const int baseline = Stats().liveReferences;
    Platform::GameObject* go = Platform::GameObject::Create("Dropper");
    auto* dropper = go->AddComponent<HandleDropper>();
    dropper->handle = GLuaEnv::GetFunction<void()>("_G", "collectgarbage");
    EXPECT_EQ(Stats().liveReferences, baseline + 1);
    Frame();
    EXPECT_TRUE(dropper->dropped);
    EXPECT_EQ(Stats().liveReferences, baseline);
    EXPECT_EQ(ZLua::LuaRefReleaseQueue::Instance().Count(), 0u);
    Platform::Object::Destroy(go);
}

TEST_F(LuaFramePumpTest, PumpSurvivesSceneLoadsAndIsRecreatedWhenDestroyed) {
    Platform::SceneManager::RegisterSceneText("Lobby", R"({"objects": []})");
    ZLua::LuaFramePump* pump = ZLua::LuaFramePump::Instance();
    ASSERT_NE(pump, nullptr);
    ASSERT_TRUE(engine->LoadSceneNow("Lobby"));
    Frame();
    EXPECT_EQ(ZLua::LuaFramePump::Instance(), pump);

    ZLua::LuaFramePump::Unregister();
    Frame();
    EXPECT_EQ(ZLua::LuaFramePump::Instance(), nullptr);
    // The next reset request brings it back, and its end-of-frame rebuild runs.
    const intptr_t before = ZLua::ZLuaNative::Domain().Id();
    ASSERT_TRUE(RunToEnd(GLuaEnv::Reset()));
    EXPECT_NE(ZLua::LuaFramePump::Instance(), nullptr);
    EXPECT_NE(ZLua::ZLuaNative::Domain().Id(), before);
}

// Scripts look objects up by name (GameObject.Find); the pump is out of their reach, so that no script can
// destroy it and leave released references piling up.
TEST_F(LuaFramePumpTest, ScriptsCannotFindThePump) {
    ASSERT_NE(ZLua::LuaFramePump::Instance(), nullptr);
    EXPECT_EQ(Platform::GameObject::Find("[ZLua] FramePump"), nullptr);
    EXPECT_EQ(Platform::GameObject::Find("/[ZLua] FramePump"), nullptr);
    Platform::GameObject* visible = Platform::GameObject::Create("[ZLua] FramePump");
    EXPECT_EQ(Platform::GameObject::Find("[ZLua] FramePump"), visible)
        << "an object of the scripts' own is found";
    Platform::Object::Destroy(visible);
}

TEST_F(LuaFramePumpTest, RegistryDoesNotGrowOverManyHandlesAndResets) {
    Eval("Pool = {} for i = 1, 50 do Pool['F' .. i] = function() return i end end");
    const auto cycle = [&] {
        std::vector<std::function<int32_t()>> handles;
        for (int i = 1; i <= 50; ++i) {
            handles.push_back(GLuaEnv::GetFunction<int32_t()>("Pool", "F" + std::to_string(i)));
            EXPECT_EQ(handles.back()(), i);
        }
        // Copies share one reference; disposing one copy releases it for all.
        std::vector<std::function<int32_t()>> copies = handles;
        ZLua::LuaMethodOf(copies.front())->Dispose();
        handles.clear();
        copies.clear();
        Frame();
    };
    cycle();
    const ZLua::LuaDomainStats settled = Stats();
    for (int round = 0; round < 40; ++round) {
        cycle();
    }
    EXPECT_EQ(Stats().liveReferences, settled.liveReferences);
    EXPECT_EQ(Stats().registryLength, settled.registryLength);

    // Handles that outlive their domain are discarded, not released into the next one.
    size_t registryAfterFirstReset = 0;
    for (int reset = 0; reset < 20; ++reset) {
        std::vector<std::function<void()>> kept;
        for (int i = 0; i < 20; ++i) {
            kept.push_back(GLuaEnv::GetFunction<void()>("_G", "collectgarbage"));
        }
        ASSERT_TRUE(RunToEnd(GLuaEnv::Reset()));
        kept.clear();  // queued against the old domain
        Frame();
        StartEnv();  // game start again: opens the native modules in the new domain
        Frame();
        EXPECT_EQ(Stats().liveReferences, 0) << reset;
        if (reset == 0) {
            registryAfterFirstReset = Stats().registryLength;
        }
        EXPECT_EQ(Stats().registryLength, registryAfterFirstReset) << reset;
    }
}

}  // namespace
}  // namespace LuaTest
