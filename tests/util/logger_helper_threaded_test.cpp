/*
 * Puts the log helper under load from other threads while the main thread runs frames. The first
 * test checks that no entry is lost or doubled between producers and the drain; the second
 * destroys the helper while a thread is still logging.
 */
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/debug.h"
#include "support/engine_fixture.h"
#include "util/logger_helper.h"

using namespace Framework;

namespace {

class LoggerHelperThreadsTest : public TestSupport::EngineTest {};

TEST_F(LoggerHelperThreadsTest, ManyThreadsQueueWhileTheMainThreadDrains) {
    LoggerHelper* helper = LoggerHelper::Instance();
    // A plain counter is enough because the callback runs inside Frame on the main thread, while
    // the workers only queue.
    size_t received = 0;
    helper->RegisterCustomerLoggerError([&](const std::string&) { ++received; });
    constexpr int kThreads = 6;
    constexpr int kEach = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run.
        threads.emplace_back([helper, t] {
            for (int i = 0; i < kEach; ++i) {
                if (i % 2 == 0) {
                    Platform::Debug::LogError("worker error " + std::to_string(t));
                } else {
                    helper->LogToCustomer("worker text", nullptr);
                }
            }
        });
    }
    for (int frame = 0; frame < 50; ++frame) {
        Frame();
    }
    for (auto& t : threads) {
        t.join();
    }
    // Runs after the joins, so it collects whatever was queued after the last of the 50 frames.
    // The total is then exact: 6 threads times 300 entries is 1800, half from each route.
    Frame();
    EXPECT_EQ(received, static_cast<size_t>(kThreads * kEach));
}

TEST_F(LoggerHelperThreadsTest, LoggingFromAThreadWhileTheHelperGoesAwayIsSafe) {
    LoggerHelper* helper = LoggerHelper::Instance();
    std::atomic<bool> stop{false};
    std::thread logger([&] {
        while (!stop.load()) {
            Platform::Debug::LogError("racing");
        }
    });
    Frame();
    helper->DestroySelf();
    Frame();
    stop = true;
    logger.join();
    // Checked after the join, so errors logged after the destruction did not bring an instance
    // back.
    EXPECT_FALSE(LoggerHelper::HasInstance());
}

}  // namespace
