/*
 * Puts SettingsStore and PlayerPrefs under calls from several threads at once. In the first test
 * each worker writes, reads, deletes and saves its own keys in one shared store; the file is then
 * opened again and compared with values worked out from the loop. In the second, workers keep
 * calling PlayerPrefs while the main thread opens and closes it. Both end by requiring an empty
 * error log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/settings/player_prefs.h"
#include "platform/settings/settings_store.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace Platform {
namespace {

using TestSupport::LogCapture;
using TestSupport::TempDir;

constexpr int Threads = 6;
constexpr int Iterations = 300;
constexpr int KeysPerThread = 10;

// Keys carry the thread number, as in "t2_7", so no two workers share one and a read straight
// after a write has a single right answer.
std::string KeyOf(int thread, int slot) {
    return "t" + std::to_string(thread) + "_" + std::to_string(slot);
}

TEST(SettingsStoreThreadedTest, ConcurrentWritersReadersAndSavesLoseNothing) {
    TempDir dir;
    LogCapture log;
    const std::string path = (dir / "settings.db").string();
    // Workers only count failures; the checks run on the main thread after the joins.
    std::atomic<int> failedSaves{0};
    std::atomic<int> staleReads{0};
    {
        SettingsStore store(path);
        std::vector<std::thread> workers;
        for (int t = 0; t < Threads; ++t) {
            workers.emplace_back([&store, &failedSaves, &staleReads, t] {
                for (int i = 0; i < Iterations; ++i) {
                    const std::string key = KeyOf(t, i % KeysPerThread);
                    store.SetInt(key, i);
                    store.SetString(key + "_text", std::to_string(i));
                    // Drops the text one slot ahead, which the next iteration writes back. After i
                    // = 299 slot 9 holds "299" and slot 0 has no text.
                    store.DeleteKey(KeyOf(t, (i + 1) % KeysPerThread) + "_text");
                    if (store.GetInt(key, -1) != i || !store.HasKey(key + "_text")) {
                        ++staleReads;
                    }
                    if (i % 25 == 0 && !store.Save()) {
                        ++failedSaves;
                    }
                }
            });
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
        // The workers' last periodic save is at i = 275, so this one covers the writes up to 299.
        ASSERT_TRUE(store.Save());
    }
    EXPECT_EQ(failedSaves.load(), 0);
    EXPECT_EQ(staleReads.load(), 0);
    SettingsStore reopened(path);
    const int last = Iterations - 1;
    for (int t = 0; t < Threads; ++t) {
        for (int slot = 0; slot < KeysPerThread; ++slot) {
            // The last i that hit this slot: for slot 3, 299 - (296 % 10) = 293.
            const int lastWrite = last - (last - slot) % KeysPerThread;
            EXPECT_EQ(reopened.GetInt(KeyOf(t, slot), -1), lastWrite);
        }
        EXPECT_EQ(reopened.GetString(KeyOf(t, last % KeysPerThread) + "_text", ""), std::to_string(last));
        EXPECT_FALSE(reopened.HasKey(KeyOf(t, (last + 1) % KeysPerThread) + "_text"));
    }
    EXPECT_THAT(log.Messages(LogType::Error), ::testing::IsEmpty());
}

TEST(SettingsStoreThreadedTest, PlayerPrefsCallsRaceOpenAndCloseSafely) {
    TempDir dir;
    LogCapture log;
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t) {
        workers.emplace_back([&stop, t] {
            // Results are ignored, since a call may land while nothing is open.
            for (int i = 0; !stop.load(); ++i) {
                PlayerPrefs::SetInt(KeyOf(t, i % 4), i);
                PlayerPrefs::GetInt(KeyOf(t, (i + 1) % 4));
                PlayerPrefs::HasKey(KeyOf(t, (i + 2) % 4));
                if (i % 16 == 0) {
                    PlayerPrefs::Save();
                }
            }
        });
    }
    for (int round = 0; round < 10; ++round) {
        PlayerPrefs::Open(dir.Str());
        PlayerPrefs::SetInt("round", round);
        PlayerPrefs::Close();
    }
    // Must come before the joins, or the workers would never leave their loops.
    stop = true;
    for (std::thread& worker : workers) {
        worker.join();
    }
    PlayerPrefs::Open(dir.Str());
    EXPECT_EQ(PlayerPrefs::GetInt("round", -1), 9);
    PlayerPrefs::Close();
    EXPECT_THAT(log.Messages(LogType::Error), ::testing::IsEmpty());
}

}  // namespace
}  // namespace Platform
