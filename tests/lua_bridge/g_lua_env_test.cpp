// The environment's lifetime as the shell sees it: one start, resets across two frames, the generation
// that cached handles follow.
#include <gtest/gtest.h>

#include "lua_bridge/lua_backend_registry.h"
#include "lua_test_support.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

using Framework::GLuaEnv;

namespace LuaTest {
namespace {

class GLuaEnvTest : public LuaEnvTest {};

TEST_F(GLuaEnvTest, NothingResolvesBeforeTheStartAndResetDoesNothingThen) {
    EXPECT_FALSE(GLuaEnv::IsInitialized());
    EXPECT_FALSE((GLuaEnv::GetFunction<void(const std::string&)>("_G", "require")));
    EXPECT_TRUE(RunToEnd(GLuaEnv::Reset(), 1));
    EXPECT_EQ(GLuaEnv::ResetGeneration(), 0);
    EXPECT_FALSE(GLuaEnv::IsResetPending());
    EXPECT_FALSE(ZLua::ZLuaNative::HasDomain());
}

TEST_F(GLuaEnvTest, FirstStartWinsAndLaterStartsChangeNothing) {
    StartEnv();
    EXPECT_TRUE(GLuaEnv::IsInitialized());
    EXPECT_EQ(GLuaEnv::ResetGeneration(), 1);
    const intptr_t domain = ZLua::ZLuaNative::Domain().Id();

    int otherLoaderCalls = 0;
    ASSERT_TRUE(RunToEnd(GLuaEnv::Initialize([&](const std::string&) {
        ++otherLoaderCalls;
        return ZLua::LuaModuleSource(std::string("return 'other'"));
    })));
    EXPECT_EQ(GLuaEnv::ResetGeneration(), 1);
    EXPECT_EQ(ZLua::ZLuaNative::Domain().Id(), domain);

    // The reset rebuilds with the first loader, not the second.
    ASSERT_TRUE(RunToEnd(GLuaEnv::Reset()));
    AddModule("Probe", "return 'first loader'");
    EXPECT_EQ((GLuaEnv::GetFunction<std::string(const std::string&)>("_G", "require")("Probe")),
              "first loader");
    EXPECT_EQ(otherLoaderCalls, 0);
}

TEST_F(GLuaEnvTest, ResetHidesFunctionsForTwoFramesThenFindsThemInTheNewDomain) {
    StartEnv();
    Eval("Marker = { Get = function() return 'old' end }");
    ASSERT_TRUE((GLuaEnv::GetFunction<std::string()>("Marker", "Get")));

    Platform::GameObject* go = Platform::GameObject::Create("ResetRunner");
    auto* runner = go->AddComponent<Platform::MonoBehaviour>();
    const Platform::RoutineHandle reset = runner->RunRoutine(GLuaEnv::Reset());
    EXPECT_TRUE(GLuaEnv::IsResetPending());
    EXPECT_EQ(GLuaEnv::ResetGeneration(), 2);
    EXPECT_FALSE((GLuaEnv::GetFunction<void(const std::string&)>("_G", "require")));
    Frame();  // the rebuild runs at the end of this frame
    EXPECT_TRUE(GLuaEnv::IsResetPending());
    EXPECT_FALSE((GLuaEnv::GetFunction<void(const std::string&)>("_G", "require")));
    Frame();  // the routine resumes for the second time
    EXPECT_FALSE(reset.IsRunning());
    EXPECT_FALSE(GLuaEnv::IsResetPending());
    // A fresh domain: the function exists again, the old script state does not.
    EXPECT_TRUE((GLuaEnv::GetFunction<void(const std::string&)>("_G", "require")));
    EXPECT_FALSE((GLuaEnv::GetFunction<std::string()>("Marker", "Get")));
    Platform::Object::Destroy(go);
}

TEST_F(GLuaEnvTest, GenerationRisesByOnePerReset) {
    StartEnv();
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(RunToEnd(GLuaEnv::Reset()));
        EXPECT_EQ(GLuaEnv::ResetGeneration(), 1 + i);
    }
}

TEST_F(GLuaEnvTest, AnAbandonedResetStillEndsThePendingState) {
    StartEnv();
    Platform::GameObject* go = Platform::GameObject::Create("ResetRunner");
    auto* runner = go->AddComponent<Platform::MonoBehaviour>();
    const Platform::RoutineHandle reset = runner->RunRoutine(GLuaEnv::Reset());
    EXPECT_TRUE(GLuaEnv::IsResetPending());
    runner->StopRoutine(reset);
    EXPECT_FALSE(GLuaEnv::IsResetPending());
    // The rebuild that was asked for still happens at the end of the frame.
    const intptr_t before = ZLua::ZLuaNative::Domain().Id();
    Frame();
    EXPECT_NE(ZLua::ZLuaNative::Domain().Id(), before);
    Platform::Object::Destroy(go);
}

TEST_F(GLuaEnvTest, AFailedStartPropagatesAndLeavesTheEnvironmentInitialized) {
    // Without the backend the domain cannot start; the routine's exception reaches the engine log.
    ZLua::LuaBackendRegistry::Register(ZLua::LuaAppDomain::BackendTypeName, nullptr);
    RunToEnd(GLuaEnv::Initialize(&Framework::LuaScriptLoader::OnCustomLoad));
    EXPECT_EQ(log.Count(Platform::LogType::Exception, "is missing a non-public nested Runtime"), 1u);
    EXPECT_TRUE(GLuaEnv::IsInitialized());
    EXPECT_EQ(GLuaEnv::ResetGeneration(), 1);
    ZLua::LuaBackendRegistry::Unregister(ZLua::LuaAppDomain::BackendTypeName);
}

}  // namespace
}  // namespace LuaTest
