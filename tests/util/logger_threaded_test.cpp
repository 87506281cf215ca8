/*
 * Checks that no entry is lost or filed under the wrong type when four threads log through the
 * same static functions at once. A LogCapture is made before the threads start, and its entries
 * are counted by type and text after they have all been joined.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "util/logger.h"

namespace {

using Framework::Logger;
using Platform::LogType;
using TestSupport::LogCapture;

TEST(LoggerTest, WorkerThreadsLogConcurrentlyWithoutLosingEntries) {
    LogCapture log;
    constexpr int THREADS = 4;
    constexpr int PER_THREAD = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < THREADS; ++t) {
        workers.emplace_back([t] {
            for (int i = 0; i < PER_THREAD; ++i) {
                if (i % 2 == 0) {
                    Logger::Log("worker {0} line {1}", t, i);
                } else {
                    Logger::LogError("worker {0} line {1}", t, i);
                }
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    // 4 * 200 / 2 = 400 entries of each type, since even lines go to Log and odd ones to LogError.
    EXPECT_EQ(log.Count(LogType::Log, "worker "), size_t{THREADS * PER_THREAD / 2});
    EXPECT_EQ(log.Count(LogType::Error, "worker "), size_t{THREADS * PER_THREAD / 2});
    // The last line of the last worker is odd, so it must be there exactly once, as an error.
    EXPECT_EQ(log.Count(LogType::Error, "worker 3 line 199"), 1u);
}

}  // namespace
