/*
 * Calls the device UUID, the native preferences and the opener launcher from eight threads at once
 * and checks the combined result after the join. The threads write to separate vector elements or
 * separate keys, so the tests need no lock of their own, and what is put under load is the state
 * that the called functions share.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/device_uuid.h"
#include "platform/device/native_prefs.h"
#include "platform/device/opener_program.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;
using TestSupport::TempDir;

constexpr int kThreads = 8;

// Each thread gets its own copy of the callable, but the lambdas passed in capture by reference.
// Joining before the return keeps the caller's locals alive while the threads use them.
template <typename F>
void OnThreads(F&& work) {
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back(work, i);
    }
    for (std::thread& t : threads) {
        t.join();
    }
}

TEST(DeviceThreadedTest, ConcurrentFirstUseMakesOneUuid) {
    TempDir dir;
    TestSupport::LogCapture log;
    DeviceUuid::ForgetCached();
    std::vector<std::string> seen(kThreads);
    OnThreads([&](int i) { seen[static_cast<size_t>(i)] = DeviceUuid::Get(dir.Str()); });
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 1u);
    DeviceUuid::ForgetCached();
    // With the cache dropped the id has to come from the file, which shows that the threads saw
    // the stored one.
    EXPECT_EQ(DeviceUuid::Get(dir.Str()), seen[0]);
    DeviceUuid::ForgetCached();
}

TEST(DeviceThreadedTest, ConcurrentPrefWritesLoseNothing) {
    TempDir dir;
    OnThreads([&](int i) {
        for (int n = 0; n < 10; ++n) {
            NativePrefs::Set(dir.Str(), "k" + std::to_string(i) + "_" + std::to_string(n), std::to_string(n));
        }
    });
    for (int i = 0; i < kThreads; ++i) {
        for (int n = 0; n < 10; ++n) {
            EXPECT_EQ(NativePrefs::Get(dir.Str(), "k" + std::to_string(i) + "_" + std::to_string(n)),
                      std::to_string(n));
        }
    }
}

TEST(DeviceThreadedTest, OpenersStartedFromManyThreadsAreAllReaped) {
    TempDir dir;
    TestSupport::LogCapture log;
    TestSupport::WriteFile(dir / "exit.sh", "#!/bin/sh\nexit \"$1\"\n");
    fs::permissions(dir / "exit.sh", fs::perms::owner_all);
    std::vector<std::shared_future<int>> runs(kThreads);
    OnThreads([&](int i) {
        runs[static_cast<size_t>(i)] = OpenerProgram::Launch((dir / "exit.sh").string(), std::to_string(i));
    });
    for (int i = 0; i < kThreads; ++i) {
        ASSERT_EQ(runs[static_cast<size_t>(i)].wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_EQ(runs[static_cast<size_t>(i)].get(), i);
    }
    // The script exits with its argument, so threads 1 to 7 cause one warning each and thread 0,
    // ending with status 0, causes none.
    EXPECT_EQ(log.Count(LogType::Warning, "ended with status"), static_cast<size_t>(kThreads - 1));
}

}  // namespace
}  // namespace Platform
