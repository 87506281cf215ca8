/*
 * Tests hashing on a background thread while the file is still being written. The test appends
 * bytes, reports the new total length, and finally gives the finished size with a callback; the
 * digest or error is read only after that callback has come. Signal carries events from the
 * hashing thread to the test. Destroying a hasher early must stop its thread without calling back.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>

#include "platform/bundles/download_test_support.h"
#include "platform/bundles/file_hasher.h"
#include "support/temp_dir.h"

namespace {

using Platform::Bundles::FileHasher;
using namespace std::chrono_literals;

constexpr size_t CHUNK = 256 * 1024;

// Set from the hashing thread, awaited by the test.
class Signal {
  public:
    // The count changes under the lock, so a waiter cannot miss it between its check and its
    // sleep. Notifying after the unlock spares the woken thread a wait for the mutex.
    void Raise() {
        {
            std::lock_guard lock(mutex_);
            ++count_;
        }
        changed_.notify_all();
    }
    // The predicate is checked before sleeping, so a signal raised earlier still counts. Returns
    // false when the limit passes, which turns a hang into a failed test.
    bool WaitFor(int count, std::chrono::milliseconds limit = 20s) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return count_ >= count; });
    }
    int Count() {
        std::lock_guard lock(mutex_);
        return count_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

// The stream is closed on return, so the bytes have left its buffer before the caller reports them
// to the hasher.
void Append(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct GrowCase {
    size_t size;
    // Bytes in the file before the hasher starts (a resumed partial file).
    size_t prefix;
    // Size of each later write.
    size_t piece;
};

class FileHasherGrowTest : public ::testing::TestWithParam<GrowCase> {};

TEST_P(FileHasherGrowTest, DigestOfAFileWrittenWhileItIsHashed) {
    const GrowCase c = GetParam();
    TestSupport::TempDir temp;
    const auto path = temp.Path() / "file.part";
    const std::string content = DownloadTest::Content(c.size, static_cast<uint32_t>(c.size));
    // Append mode creates the file even for an empty prefix, so the hasher finds something to
    // open.
    Append(path, content.substr(0, c.prefix));

    // Declared before the hasher so that it is destroyed after it; the callback holds a reference
    // to it.
    Signal ready;
    FileHasher hasher(path, static_cast<int64_t>(c.prefix));
    for (size_t at = c.prefix; at < c.size; at += c.piece) {
        const size_t end = std::min(c.size, at + c.piece);
        Append(path, std::string_view(content).substr(at, end - at));
        // Takes the total length so far, not the size of the piece, and comes after the write so
        // that the announced bytes can be read. With a prefix of 524293 and pieces of 1000 the
        // first call passes 525293.
        hasher.Advance(static_cast<int64_t>(end));
    }
    // When the prefix is already the whole file the loop above does not run, and this is the only
    // call that reports a length.
    hasher.Finish(static_cast<int64_t>(c.size), [&] { ready.Raise(); });

    ASSERT_TRUE(ready.WaitFor(1));
    ASSERT_TRUE(hasher.IsReady());
    EXPECT_EQ(hasher.Error(), 0);
    EXPECT_EQ(Platform::Crypto::Md5::ToHex(hasher.Digest()), DownloadTest::Md5Hex(content));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileHasherGrowTest,
                         ::testing::Values(GrowCase{0, 0, 1}, GrowCase{1, 0, 1}, GrowCase{CHUNK - 1, 0, 4096},
                                           GrowCase{CHUNK, 0, CHUNK}, GrowCase{CHUNK + 1, 0, 16384},
                                           GrowCase{3 * CHUNK + 17, 0, 7001},
                                           // Resumed: the prefix is hashed on the thread as well.
                                           GrowCase{3 * CHUNK + 17, 2 * CHUNK + 5, 1000},
                                           GrowCase{CHUNK / 2, CHUNK / 2, 1}));

struct FailCase {
    const char* name;
    bool createFile;
    size_t written;
    // Length passed to Finish, which may exceed what the file holds.
    size_t claimed;
    int error;
};

class FileHasherFailTest : public ::testing::TestWithParam<FailCase> {};

TEST_P(FileHasherFailTest, UnreadableBytesAreAnErrorNotADigest) {
    const FailCase c = GetParam();
    TestSupport::TempDir temp;
    const auto path = temp.Path() / "file.part";
    if (c.createFile) {
        Append(path, DownloadTest::Content(c.written));
    }
    Signal ready;
    // Construction has to succeed even when the file is missing; ENOENT is expected later, through
    // Error() after the callback.
    FileHasher hasher(path, 0);
    hasher.Finish(static_cast<int64_t>(c.claimed), [&] { ready.Raise(); });
    ASSERT_TRUE(ready.WaitFor(1));
    EXPECT_EQ(hasher.Error(), c.error);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileHasherFailTest,
                         ::testing::Values(FailCase{"Missing", false, 0, 10, ENOENT},
                                           // Cut behind the writer's back: shorter than reported.
                                           FailCase{"Shorter", true, 1000, 3 * CHUNK, EIO}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(FileHasherThreadedTest, DestroyingAHeldHasherStopsItWithoutACallback) {
    TestSupport::TempDir temp;
    const auto path = temp.Path() / "file.part";
    Append(path, DownloadTest::Content(CHUNK * 2));
    Signal entered;
    std::atomic<bool> leftByStop{false};
    Signal ready;
    {
        FileHasher hasher(path, 0, [&](std::stop_token stop) {
            entered.Raise();
            std::mutex mutex;
            // The _any variant is needed because its wait accepts a stop token. The predicate
            // stays false, so only a stop request ends the wait.
            std::condition_variable_any never;
            std::unique_lock lock(mutex);
            never.wait(lock, stop, [] { return false; });
            leftByStop = stop.stop_requested();
        });
        hasher.Finish(static_cast<int64_t>(CHUNK * 2), [&] { ready.Raise(); });
        // Makes sure the thread is held inside the hook before the scope ends; otherwise the
        // hasher could be destroyed before the hook ran.
        ASSERT_TRUE(entered.WaitFor(1));
    }
    // Read without waiting, so the destructor must both request the stop and let the hook finish
    // before it returns.
    EXPECT_TRUE(leftByStop.load());
    EXPECT_EQ(entered.Count(), 1);
    EXPECT_EQ(ready.Count(), 0);
}

}  // namespace
