/*
 * Exercises the engine's event type and its log under concurrent use. The first test raises an
 * event whose handler unsubscribes itself mid-call. The second adds and removes handlers from
 * eight threads while a ninth keeps raising, then counts what is left. The last logs from four
 * threads and checks what the capture received.
 */
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/debug.h"
#include "platform/engine/event.h"
#include "support/log_capture.h"

using namespace Platform;

namespace {

TEST(EventTest, HandlersMayRemoveThemselvesWhileRaised) {
    Event<int> event;
    std::vector<int> seen;
    EventHandle self = 0;
    self = event.Add([&](int v) {
        seen.push_back(v);
        // The handle is captured by reference and read at raise time, after Add has returned and
        // filled it in.
        event.Remove(self);
    });
    event.Add([&](int v) { seen.push_back(v * 10); });
    event.Invoke(1);
    event.Invoke(2);
    // Invoke(1) reaches both handlers, giving 1 and 10; Invoke(2) finds only the second, giving
    // 20.
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 20}));
    // Removing handle 0 or an unknown handle leaves the remaining handler in place.
    event.Remove(0);
    event.Remove(12345);
    EXPECT_EQ(event.Count(), 1u);
}

TEST(EventTest, SubscribingFromManyThreadsWhileRaisingLosesNothing) {
    Event<> event;
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
    std::thread raiser([&] {
        while (!stop.load()) {
            event.Invoke();
        }
    });
    constexpr int kThreads = 8;
    constexpr int kPerThread = 200;
    std::vector<std::thread> threads;
    std::vector<std::vector<EventHandle>> handles(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // Each thread writes only to its own slot of the presized outer vector, so the
                // handles need no lock.
                handles[t].push_back(event.Add([&] { calls.fetch_add(1, std::memory_order_relaxed); }));
            }
            for (int i = 0; i < kPerThread; i += 2) {
                event.Remove(handles[t][i]);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    // Stopping only after the joins keeps raises overlapping with the adds and removes.
    stop = true;
    raiser.join();
    EXPECT_EQ(event.Count(), static_cast<size_t>(kThreads * kPerThread / 2));
    // The raiser added an unpredictable number of calls, so the count restarts: one raise now
    // gives 8 * 200 / 2 = 800.
    calls = 0;
    event.Invoke();
    EXPECT_EQ(calls.load(), kThreads * kPerThread / 2);
}

TEST(EngineLogTest, EntriesFromAnyThreadRaiseTheEventWithTheirSeverity) {
    TestSupport::LogCapture log;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) {
                Debug::Log("info " + std::to_string(t));
                Debug::LogError("error " + std::to_string(t));
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(log.Count(LogType::Log, "info"), 200u);
    EXPECT_EQ(log.Count(LogType::Error, "error"), 200u);
    const auto entries = log.Entries();
    for (const auto& e : entries) {
        EXPECT_EQ(e.stackTrace.empty(), e.type == LogType::Log) << e.message;
    }
}

}  // namespace
