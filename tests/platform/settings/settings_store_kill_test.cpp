// A process that is killed at any moment must leave the settings readable and holding every Save it finished.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/settings/settings_store.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace Platform {
namespace {

using TestSupport::LogCapture;
using TestSupport::TempDir;

constexpr int Slots = 8;
// Generous: a healthy child acknowledges a Save within milliseconds; this only stops a broken one from
// hanging the suite.
constexpr int AckTimeoutMilliseconds = 60'000;

std::string SlotKey(int saveNumber) {
    return "slot" + std::to_string(saveNumber % Slots);
}

// Large and varied, so saves take long enough to be caught half-way and the WAL reaches its checkpoints.
std::string Payload(int saveNumber) {
    const std::string unit = std::to_string(saveNumber) + "/设置/";
    const size_t size = 1000 + static_cast<size_t>(saveNumber) * 7919 % 150'000;
    std::string payload;
    while (payload.size() < size) {
        payload += unit;
    }
    return payload;
}

// Save number k sets "counter" to k, writes slot k and deletes slot k+4 (mod 8). So after save c, the slots
// of saves c-3..c hold their payloads and the other four are absent: any mix of two saves shows.
void ApplySave(SettingsStore& store, int saveNumber) {
    store.SetInt("counter", saveNumber);
    store.SetString(SlotKey(saveNumber), Payload(saveNumber));
    store.DeleteKey(SlotKey(saveNumber + Slots / 2));
    store.SetString("latest", "save " + std::to_string(saveNumber));
}

void ExpectStateOfSave(const SettingsStore& store, int saveNumber) {
    EXPECT_EQ(store.GetString("latest", "none"),
              saveNumber == 0 ? "none" : "save " + std::to_string(saveNumber));
    for (int back = 0; back < Slots / 2 && saveNumber - back >= 1; ++back) {
        EXPECT_EQ(store.GetString(SlotKey(saveNumber - back), "missing"), Payload(saveNumber - back))
            << "slot of save " << saveNumber - back;
    }
    for (int ahead = 1; ahead <= Slots / 2; ++ahead) {
        EXPECT_FALSE(store.HasKey(SlotKey(saveNumber + ahead)))
            << "slot of save " << saveNumber + ahead - Slots;
    }
}

bool WriteAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The child continues from whatever the file holds and reports each finished Save by its number.
[[noreturn]] void RunSavingChild(const std::string& path, int ackFd) {
    SettingsStore store(path);
    int saveNumber = store.GetInt("counter", 0);
    for (;;) {
        ++saveNumber;
        ApplySave(store, saveNumber);
        if (!store.Save()) {
            ::_exit(3);
        }
        if (!WriteAll(ackFd, &saveNumber, sizeof saveNumber)) {
            ::_exit(4);
        }
    }
}

class SavingChild {
  public:
    // `startCounter` is the save number the file holds, so acknowledgements continue from it.
    SavingChild(const std::string& path, int startCounter) : lastAck_(startCounter) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe2 failed";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            RunSavingChild(path, fds[1]);
        }
        ::close(fds[1]);
        readFd_ = fds[0];
        if (pid_ < 0) {
            ADD_FAILURE() << "fork failed";
        }
    }
    ~SavingChild() {
        KillAndReap();
        if (readFd_ >= 0) {
            ::close(readFd_);
        }
    }
    SavingChild(const SavingChild&) = delete;
    SavingChild& operator=(const SavingChild&) = delete;

    // Reads acknowledgements until `count` more have arrived; false if the child died or went silent.
    bool WaitForAcks(int count) {
        for (int received = 0; received < count; ++received) {
            if (!ReadAck(AckTimeoutMilliseconds)) {
                return false;
            }
        }
        return true;
    }

    // Kills the child and collects the acknowledgements it wrote before dying; returns the highest one.
    int KillAndCollect() {
        KillAndReap();
        while (ReadAck(AckTimeoutMilliseconds)) {
        }
        return lastAck_;
    }

    int LastAck() const { return lastAck_; }
    int ExitStatus() const { return status_; }

  private:
    bool ReadAck(int timeoutMilliseconds) {
        int value = 0;
        size_t have = 0;
        while (have < sizeof value) {
            pollfd entry{readFd_, POLLIN, 0};
            if (::poll(&entry, 1, timeoutMilliseconds) <= 0) {
                return false;
            }
            const ssize_t got = ::read(readFd_, reinterpret_cast<char*>(&value) + have, sizeof value - have);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return false;
            }
            have += static_cast<size_t>(got);
        }
        EXPECT_EQ(value, lastAck_ + 1) << "acknowledgements must count up by one";
        lastAck_ = value;
        return true;
    }

    void KillAndReap() {
        if (pid_ <= 0) {
            return;
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    int readFd_ = -1;
    int lastAck_;
    int status_ = 0;
};

TEST(SettingsStoreKillTest, KilledWriterLeavesEveryAcknowledgedSaveAndNoPartialOne) {
    TempDir dir;
    const std::string path = (dir / "data/settings.db").string();
    LogCapture log;
    // 0 kills the child while it is still creating the file.
    const std::vector<int> acksBeforeKill = {0, 1, 2, 3, 5, 8, 13, 1, 21, 34, 2, 55, 89, 0, 4};
    int acknowledged = 0;
    for (size_t round = 0; round < acksBeforeKill.size(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int highestAcknowledged = 0;
        {
            SavingChild child(path, acknowledged);
            ASSERT_TRUE(child.WaitForAcks(acksBeforeKill[round]))
                << "the child stopped acknowledging after save " << child.LastAck();
            // Shift the moment of the kill a little from round to round.
            for (size_t spin = 0; spin < round * 40; ++spin) {
                sched_yield();
            }
            highestAcknowledged = child.KillAndCollect();
            ASSERT_TRUE(WIFSIGNALED(child.ExitStatus()))
                << "the child exited on its own with status " << WEXITSTATUS(child.ExitStatus());
        }
        SettingsStore store(path);
        EXPECT_THAT(log.Messages(LogType::Error), ::testing::IsEmpty());
        const int counter = store.GetInt("counter", 0);
        EXPECT_GE(counter, highestAcknowledged);
        EXPECT_LE(counter, highestAcknowledged + 1) << "at most the Save in progress may have landed";
        ExpectStateOfSave(store, counter);
        acknowledged = counter;
    }
}

}  // namespace
}  // namespace Platform
