// Script-function handles dropped and disposed on many threads while the main thread runs frames: every
// reference is released exactly once, on the main thread, and workers cannot call into the domain.
#include <atomic>
#include <latch>
#include <thread>

#include <gtest/gtest.h>

#include "lua_bridge/lua_delegate_type.h"
#include "lua_bridge/lua_ref_release_queue.h"
#include "lua_test_support.h"

using Framework::GLuaEnv;

namespace LuaTest {
namespace {

class ReleaseQueueThreadedTest : public LuaEnvTest {
  protected:
    void SetUp() override {
        StartEnv();
        Eval("Pool = {} for i = 1, 400 do Pool['F' .. i] = function() return i end end");
        Frame();
    }
};

TEST_F(ReleaseQueueThreadedTest, HandlesDroppedOnManyThreadsAreReleasedOnceOnTheMainThread) {
    constexpr int Threads = 8;
    constexpr int PerThread = 50;
    const ZLua::LuaDomainStats before = Stats();

    std::vector<std::vector<std::function<int32_t()>>> batches(Threads);
    std::vector<std::shared_ptr<ZLua::LuaMethod>> shared;  // disposed by two threads at once
    for (int t = 0; t < Threads; ++t) {
        for (int i = 0; i < PerThread; ++i) {
            const std::string name = "F" + std::to_string(t * PerThread + i + 1);
            batches[t].push_back(GLuaEnv::GetFunction<int32_t()>("Pool", name));
        }
        shared.push_back(ZLua::LuaMethodOf(batches[t].front()));
    }
    EXPECT_EQ(Stats().liveReferences, before.liveReferences + Threads * PerThread);

    std::latch start(Threads + 1);
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&, t] {
            std::vector<std::function<int32_t()>> mine = std::move(batches[t]);
            start.arrive_and_wait();
            shared[t]->Dispose();
            shared[(t + 1) % Threads]->Dispose();
            while (!mine.empty()) {
                mine.pop_back();
                // Stray pairs of domains that no longer exist are accepted and dropped.
                ZLua::ZLuaNative::AddPendingRef(-1, 7);
            }
            finished.fetch_add(1);
        });
    }
    start.arrive_and_wait();
    for (int frame = 0; frame < 10000 && finished.load() < Threads; ++frame) {
        Frame();
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    shared.clear();
    Frame();
    EXPECT_EQ(ZLua::LuaRefReleaseQueue::Instance().Count(), 0u);
    EXPECT_EQ(Stats().liveReferences, before.liveReferences);
    // Every slot was handed back: the same number of handles fits without growing the registry.
    const size_t registry = Stats().registryLength;
    std::vector<std::function<int32_t()>> again;
    for (int i = 1; i <= Threads * PerThread; ++i) {
        again.push_back(GLuaEnv::GetFunction<int32_t()>("Pool", "F" + std::to_string(i)));
    }
    EXPECT_EQ(Stats().registryLength, registry);
    EXPECT_EQ(again.back()(), Threads * PerThread);
}

TEST_F(ReleaseQueueThreadedTest, WorkersCannotCallOrLookUpScriptFunctions) {
    const auto gc = GLuaEnv::GetFunction<void(const std::string&)>("_G", "collectgarbage");
    std::vector<std::string> messages;
    std::thread worker([&] {
        const auto capture = [&](const std::function<void()>& call) {
            try {
                call();
                messages.emplace_back("no exception");
            } catch (const System::InvalidOperationException& e) {
                messages.emplace_back(e.what());
            }
        };
        capture([&] { gc("collect"); });
        capture([] { GLuaEnv::GetFunction<void()>("_G", "print"); });
        capture([] { ZLua::ZLuaNative::ProcessPendingRefReleases(); });
    });
    worker.join();
    ASSERT_EQ(messages.size(), 3u);
    for (const std::string& message : messages) {
        EXPECT_EQ(message, "ZLua can only be called from the main thread.");
    }
    gc("collect");  // fine on the main thread
}

}  // namespace
}  // namespace LuaTest
