/*
 * Stresses the callback queue and the per-frame event from several threads while the main thread
 * keeps running frames. Six producers queue callbacks, and another thread adds and removes
 * subscribers at the same time. All threads are joined before the final frame and the checks, so
 * nothing can be queued after the last drain.
 */
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "boot/main_thread_dispatcher.h"
#include "boot/my_game_manager.h"
#include "support/engine_fixture.h"

using Framework::Core::MainThreadDispatcher;
using Framework::Core::MyGameManager;

namespace {

class DispatcherThreadsTest : public TestSupport::EngineTest {};

TEST_F(DispatcherThreadsTest, CallbacksFromManyThreadsAllRunOnTheMainThread) {
    MyGameManager::Instance();
    const std::thread::id mainThread = std::this_thread::get_id();
    int ran = 0;  // touched on the main thread only
    bool allOnMain = true;
    constexpr int kThreads = 6;
    constexpr int kEach = 200;
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) {
                MainThreadDispatcher::Enqueue([&] {
                    ++ran;
                    allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                });
            }
        });
    }
    std::atomic<int> subscribed{0};
    std::thread subscriber([&] {
        for (int i = 0; i < 100; ++i) {
            const auto h = MyGameManager::OnUpdate().Add([] {});
            MyGameManager::OnUpdate().Remove(h);
            subscribed.fetch_add(1);
        }
    });
    // Frames overlap with the producers on purpose, so that draining and queueing meet. These 20
    // frames may end before the producers do.
    for (int frame = 0; frame < 20; ++frame) {
        Frame();
    }
    for (auto& p : producers) {
        p.join();
    }
    subscriber.join();
    // Drains whatever was queued after the loop's last frame; without it the total could fall
    // short of 6 * 200 = 1200.
    Frame();
    EXPECT_EQ(ran, kThreads * kEach);
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(subscribed.load(), 100);
}

}  // namespace
