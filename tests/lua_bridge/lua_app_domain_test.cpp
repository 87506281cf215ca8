// The domain facade on its own, over a stand-in backend registered under the backend's name.
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lua_bridge/lua_app_domain.h"
#include "lua_bridge/lua_backend_registry.h"
#include "lua_bridge/lua_frame_pump.h"
#include "lua_bridge/zlua_exceptions.h"
#include "platform/engine/game_object.h"
#include "support/engine_fixture.h"

using ZLua::LuaAppDomain;
using ZLua::LuaBackendRegistry;

namespace {

struct Recorder {
    int initializes = 0;
    std::vector<std::string> resetsWith;  // what each rebuild's loader returns for "probe"
    int releases = 0;
    int lookups = 0;
    // Handed out by every lookup. While it is empty it stands for a function the scripts don't
    // define.
    std::any nextFunction;
};

// Counts calls instead of running Lua. Reset calls the loader it is given and records the text
// that comes back, which shows which of several loaders reached the rebuild.
class FakeRuntime final : public ZLua::ILuaRuntime {
  public:
    explicit FakeRuntime(Recorder& recorder) : recorder_(recorder) {}
    void Initialize(const ZLua::LuaModuleLoader&) override { ++recorder_.initializes; }
    void Reset(const ZLua::LuaModuleLoader& loader) override {
        recorder_.resetsWith.emplace_back(loader("probe").Bytes());
    }
    void ProcessPendingRefReleases() override { ++recorder_.releases; }
    std::any GetFunction(const ZLua::LuaDelegateType*, const std::string&, const std::string&) override {
        ++recorder_.lookups;
        return recorder_.nextFunction;
    }

  private:
    // Not owned: the recorder must outlive every runtime made by the registered factory.
    Recorder& recorder_;
};

class LuaAppDomainTest : public TestSupport::EngineTest {
  protected:
    // The facade and the registry are static, so state from an earlier test is cleared before the
    // factory is registered. The factory captures this fixture and makes a new runtime on each
    // call, all of them writing to the same recorder.
    LuaAppDomainTest() {
        LuaAppDomain::ResetForNewRun();
        LuaBackendRegistry::Register(LuaAppDomain::BackendTypeName,
                                     [this] { return std::make_unique<FakeRuntime>(recorder); });
    }
    // The body runs before the recorder member is destroyed, so the facade is reset and the
    // factory, which holds a pointer to this fixture, is unregistered while both are still valid.
    ~LuaAppDomainTest() override {
        LuaAppDomain::ResetForNewRun();
        ZLua::LuaFramePump::Unregister();
        LuaBackendRegistry::Unregister(LuaAppDomain::BackendTypeName);
    }

    // The loader keeps its own copy of the text, since a reset calls it only at the end of the
    // frame, and it gives the same answer for every module name.
    static ZLua::LuaModuleLoader Returning(std::string text) {
        return [text](const std::string&) { return ZLua::LuaModuleSource(text); };
    }

    Recorder recorder;
};

// Returns text instead of asserting, so callers can compare the whole message and the helper also
// works on a worker thread. An exception of another type comes back with a prefix, so an exact
// comparison fails and shows what was really thrown. E is named by the caller and F is deduced.
template <typename E, typename F>
std::string MessageOf(F&& call) {
    try {
        call();
    } catch (const E& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("wrong exception: ") + e.what();
    }
    return "no exception";
}

TEST_F(LuaAppDomainTest, MissingBackendsAreReportedAndLookedUpAgainNextTime) {
    LuaBackendRegistry::Unregister(LuaAppDomain::BackendTypeName);
    EXPECT_EQ(MessageOf<System::InvalidOperationException>([] { LuaAppDomain::Initialize(Returning("")); }),
              "ZLua backend type not found: 'ZLua.LuaNatvAppDomain, ZLua.Natv'. Ensure the matching package "
              "assembly is loaded.");
    // The name is now registered but has no factory, which gives a different message from an
    // unknown name. A factory that returns null, tried next, is reported in the same way as this
    // one.
    LuaBackendRegistry::Register(LuaAppDomain::BackendTypeName, nullptr);
    EXPECT_EQ(MessageOf<System::InvalidOperationException>([] { LuaAppDomain::Initialize(Returning("")); }),
              "ZLua backend 'ZLua.LuaNatvAppDomain, ZLua.Natv' is missing a non-public nested Runtime : "
              "ILuaRuntime.");
    LuaBackendRegistry::Register(LuaAppDomain::BackendTypeName,
                                 [] { return std::unique_ptr<ZLua::ILuaRuntime>(); });
    EXPECT_THAT(MessageOf<System::InvalidOperationException>([] { LuaAppDomain::Initialize(Returning("")); }),
                testing::HasSubstr("is missing a non-public nested Runtime"));
    // Without a runtime the pump's operations do nothing.
    LuaAppDomain::ProcessPendingRefReleases();
    LuaAppDomain::FlushPendingReset();
    // Once the backend is there, the next operation finds it.
    LuaBackendRegistry::Register(LuaAppDomain::BackendTypeName,
                                 [this] { return std::make_unique<FakeRuntime>(recorder); });
    // The three failures before this were not remembered: the same call now succeeds without the
    // facade being reset in between.
    LuaAppDomain::Initialize(Returning(""));
    EXPECT_EQ(recorder.initializes, 1);
}

TEST_F(LuaAppDomainTest, InitializeCreatesThePersistentPump) {
    LuaAppDomain::Initialize(Returning(""));
    ZLua::LuaFramePump* pump = ZLua::LuaFramePump::Instance();
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump->GetGameObject()->Name(), "[ZLua] FramePump");
    EXPECT_TRUE(pump->GetGameObject()->GetScene()->IsPersistentScene());
    // A second call keeps the existing pump. With two pumps, the queue would be drained twice per
    // frame and the count below would be 4 instead of 2.
    LuaAppDomain::Initialize(Returning(""));
    EXPECT_EQ(ZLua::LuaFramePump::Instance(), pump);
    // Late update drains the queue every frame.
    Frame();
    Frame();
    EXPECT_EQ(recorder.releases, 2);
}

// Reset only stores its loader, and a later call in the same frame replaces it. The end of the
// frame rebuilds once with "second", and "first" is never asked for a module. The second frame
// shows that the request is used up by the rebuild.
TEST_F(LuaAppDomainTest, TwoResetsInOneFrameRebuildOnceWithTheNewerLoader) {
    LuaAppDomain::Initialize(Returning(""));
    LuaAppDomain::Reset(Returning("first"));
    LuaAppDomain::Reset(Returning("second"));
    EXPECT_TRUE(LuaAppDomain::HasPendingReset());
    EXPECT_TRUE(recorder.resetsWith.empty());  // deferred to the end of the frame
    Frame();
    EXPECT_EQ(recorder.resetsWith, std::vector<std::string>{"second"});
    Frame();
    EXPECT_EQ(recorder.resetsWith.size(), 1u);
}

TEST_F(LuaAppDomainTest, ResetRefusesANullLoaderAndCreatesThePump) {
    // The null loader is refused before anything is stored, so no reset is left pending for the
    // end of the frame.
    EXPECT_EQ(MessageOf<System::ArgumentNullException>([] { LuaAppDomain::Reset(nullptr); }),
              "Value cannot be null. (Parameter 'moduleLoader')");
    EXPECT_FALSE(LuaAppDomain::HasPendingReset());
    // Initialize has not been called in this test, so Reset has to create the pump itself; the
    // rebuild in the next frame depends on it.
    LuaAppDomain::Reset(Returning("x"));
    EXPECT_NE(ZLua::LuaFramePump::Instance(), nullptr);
    Frame();
    EXPECT_EQ(recorder.resetsWith, std::vector<std::string>{"x"});
}

TEST_F(LuaAppDomainTest, GetFunctionChecksNamesModuleFirst) {
    struct Case {
        const char* module;
        const char* method;
        const char* message;
    };
    // The first case settles the order: with both names empty, the message is about the module.
    // The lookup count of 0 after the loop shows that bad names are turned away before the runtime
    // is asked.
    const Case cases[] = {
        {"", "", "luaModule must be non-empty. (Parameter 'luaModule')"},
        {"", "Start", "luaModule must be non-empty. (Parameter 'luaModule')"},
        {"GameMain", "", "luaMethodName must be non-empty. (Parameter 'luaMethodName')"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageOf<System::ArgumentException>(
                      [&] { LuaAppDomain::GetFunction<void()>(c.module, c.method); }),
                  c.message);
    }
    EXPECT_EQ(recorder.lookups, 0);
}

TEST_F(LuaAppDomainTest, GetFunctionPassesNullOnAndRefusesTheWrongCallable) {
    // The recorder's value is still empty here, and the facade turns that into an empty function
    // instead of throwing, so callers can test the result before calling it.
    EXPECT_FALSE(LuaAppDomain::GetFunction<void()>("GameMain", "Start"));
    int calls = 0;
    recorder.nextFunction = std::function<void()>([&] { ++calls; });
    LuaAppDomain::GetFunction<void()>("GameMain", "Start")();
    EXPECT_EQ(calls, 1);
    // The recorder still holds the function without parameters, while the caller now asks for one
    // taking a bool. The message gives the stored type first and then the requested one in its C#
    // form.
    EXPECT_EQ(
        MessageOf<System::InvalidCastException>(
            [] { LuaAppDomain::GetFunction<void(bool)>("GameMain", "X"); }),
        "Unable to cast object of type 'std.function<void ()>' to type 'System.Action<System.Boolean>'.");
}

TEST_F(LuaAppDomainTest, WorkerThreadsAreRefusedBeforeAnyBackendWork) {
    LuaBackendRegistry::Unregister(LuaAppDomain::BackendTypeName);  // a lookup would fail differently
    std::vector<std::string> messages;
    // The worker only collects messages; they are compared on the main thread after join, so the
    // vector is never used by two threads at once.
    std::thread worker([&] {
        messages.push_back(MessageOf<System::InvalidOperationException>(
            [] { LuaAppDomain::GetFunction<void()>("GameMain", "Start"); }));
        messages.push_back(
            MessageOf<System::InvalidOperationException>([] { LuaAppDomain::Initialize(Returning("")); }));
        // The loader is null on purpose: getting the thread message rather than the null-argument
        // one shows that the thread is checked before the arguments.
        messages.push_back(
            MessageOf<System::InvalidOperationException>([] { LuaAppDomain::Reset(nullptr); }));
        // On the main thread this call and the flush below do nothing when there is no runtime,
        // yet on a worker they still throw, so the thread check also comes before that early exit.
        messages.push_back(
            MessageOf<System::InvalidOperationException>([] { LuaAppDomain::ProcessPendingRefReleases(); }));
        messages.push_back(
            MessageOf<System::InvalidOperationException>([] { LuaAppDomain::FlushPendingReset(); }));
    });
    worker.join();
    for (const std::string& message : messages) {
        EXPECT_EQ(message, "ZLua can only be called from the main thread.");
    }
}

}  // namespace
