// The partial file's sink on real writer threads: the kept prefix, the chunks in order and their digest; a
// file that cannot be opened; and a stop while a write is held, after which nothing reaches the file.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/bundles/download_buffer_pool.h"
#include "platform/bundles/download_file_sink.h"
#include "platform/bundles/download_test_support.h"
#include "platform/bundles/download_writer_pool.h"
#include "support/temp_dir.h"

namespace {

using Platform::Bundles::DownloadBufferPool;
using Platform::Bundles::DownloadFileSink;
using Platform::Bundles::DownloadWriterPool;
using Step = DownloadFileSink::Step;

// Counts the sink's done calls (from a writer thread) and waits for them.
class DoneSignal {
  public:
    // The returned function points to this object, so the signal must outlive any call to it. Each
    // test below stops its sink before it ends.
    std::function<void()> Callback() {
        return [this] {
            std::lock_guard lock(mutex_);
            ++count_;
            changed_.notify_all();
        };
    }
    // Returns at once when a call came earlier, because the count is never reset; false means that
    // 20 s passed without one.
    bool Wait() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return count_ > 0; });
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

class DownloadFileSinkTest : public ::testing::Test {
  protected:
    // Takes a loan from the pool, fills it and moves it out, so the loan passes on to the sink and
    // ends when the sink lets go of the buffer.
    DownloadBufferPool::Buffer Chunk(const std::string& bytes) {
        auto buffer = buffers.TryAcquire();
        EXPECT_TRUE(buffer.has_value());
        buffer->Bytes().assign(bytes.begin(), bytes.end());
        return std::move(*buffer);
    }

    TestSupport::TempDir temp;
    // No wake function is given, as nothing here waits for a buffer: a test pushes 40 chunks at
    // most, and 64 can be on loan.
    DownloadBufferPool buffers{64, 0, {}};
    DownloadWriterPool writers{2};
    // Starts at -1, which no file length can be, so a sink that never set it differs from one that
    // reported 0 bytes.
    std::atomic<int64_t> bytesOnDisk{-1};
    DoneSignal done;
};

struct SinkCase {
    const char* name;
    // Length of the file already there (none when 0) and what of it stays.
    size_t existing;
    // At most `existing`. The rest of the old file is cut off, with 0 all of it.
    int64_t keep;
    bool hash;
};

class DownloadFileSinkCaseTest : public DownloadFileSinkTest,
                                 public ::testing::WithParamInterface<SinkCase> {};

TEST_P(DownloadFileSinkCaseTest, KeptPrefixAndChunksInOrderMakeTheFileAndItsDigest) {
    const SinkCase c = GetParam();
    const auto path = temp.Path() / "file.part";
    const std::string old = DownloadTest::Content(c.existing, 3);
    if (c.existing > 0) {
        TestSupport::WriteFile(path, old);
    }
    std::string expected = old.substr(0, static_cast<size_t>(c.keep));
    auto sink = DownloadFileSink::Start(writers, {path, c.keep, c.hash}, bytesOnDisk, done.Callback());
    for (uint32_t i = 0; i < 40; ++i) {
        // Lengths jump between 1 and 70000 bytes, so chunk borders fall at uneven places in the
        // digest: i = 0 gives 1, i = 8 gives 63353, i = 9 gives 1272.
        const std::string piece = DownloadTest::Content(1 + (i * 7919u) % 70'000, 10 + i);
        expected += piece;
        sink->Push(Chunk(piece));
    }
    sink->Finish(true);
    // The writer threads work on the file until the done call, so length, digest and content are
    // compared only after it.
    ASSERT_TRUE(done.Wait());
    ASSERT_TRUE(sink->IsDone());

    EXPECT_EQ(sink->Error(), 0) << sink->ErrorWhat();
    EXPECT_EQ(sink->Queued(), 0u);
    EXPECT_EQ(sink->Length(), static_cast<int64_t>(expected.size()));
    EXPECT_EQ(bytesOnDisk.load(), static_cast<int64_t>(expected.size()));
    EXPECT_EQ(TestSupport::ReadFile(path), expected);
    if (c.hash) {
        EXPECT_EQ(Platform::Crypto::Md5::ToHex(sink->Digest()), DownloadTest::Md5Hex(expected));
    }
    EXPECT_EQ(buffers.OnLoan(), 0u);
    // Stopping a sink that has already finished must not bring a second done call.
    sink->Stop();
    EXPECT_EQ(done.Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, DownloadFileSinkCaseTest,
                         ::testing::Values(SinkCase{"Fresh", 0, 0, true},
                                           // A resumed file: its prefix is hashed before the chunks.
                                           SinkCase{"Resumed", 700'000, 700'000, true},
                                           // An answer that restarts the file (200 to a range request).
                                           SinkCase{"RestartedCutsTheOldBytes", 50'000, 0, true},
                                           SinkCase{"WithoutHash", 9'000, 9'000, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(DownloadFileSinkTest, AFileThatCannotBeOpenedIsTheSinksErrorAndTakesNoBytes) {
    // The directory "missing" is never created, so opening fails with ENOENT whatever rights the
    // test runs with.
    const auto path = temp.Path() / "missing" / "file.part";
    auto sink = DownloadFileSink::Start(writers, {path, 0, true}, bytesOnDisk, done.Callback());
    sink->Push(Chunk("abc"));
    sink->Finish(true);
    // Failure is reported through the same done call as success. The chunk may be pushed before or
    // after the failed open; its loan must end either way.
    ASSERT_TRUE(done.Wait());
    EXPECT_EQ(sink->Error(), ENOENT);
    EXPECT_EQ(sink->ErrorWhat(), "opening the partial file");
    EXPECT_EQ(bytesOnDisk.load(), -1);
    EXPECT_EQ(buffers.OnLoan(), 0u);
    sink->Stop();
}

TEST_F(DownloadFileSinkTest, StopDuringAHeldWriteLeavesThePrefixAndCallsNothingBack) {
    const auto path = temp.Path() / "file.part";
    // Two gates watch the same step, one open and one closed, and the hook below picks between
    // them. Both are declared before the sink because its writer threads call into them.
    DownloadTest::FileGate gate(Step::Write, true);
    std::atomic<int> writes{0};
    DownloadTest::FileGate held(Step::Write, false);
    auto hook = [&, pass = gate.Hook(), hold = held.Hook()](Step step, std::stop_token stop) {
        // The first write passes, the second is held.
        (writes.fetch_add(1) == 0 ? pass : hold)(step, stop);
    };
    auto sink = DownloadFileSink::Start(writers, {path, 0, true}, bytesOnDisk, done.Callback(), hook);
    sink->Push(Chunk("first"));
    sink->Push(Chunk("second"));
    sink->Push(Chunk("third"));
    sink->Finish(true);
    // Chunks are written in order, so an arrival at the closed gate means that "first" is already
    // in the file.
    ASSERT_TRUE(held.WaitForArrivals(1));

    // The closed gate is never opened: the stop token ends the wait inside it, which lets Stop
    // return. The write that was held must then be skipped, leaving the five bytes of "first".
    sink->Stop();
    EXPECT_EQ(TestSupport::ReadFile(path), "first");
    EXPECT_FALSE(sink->IsDone());
    EXPECT_EQ(done.Count(), 0);
    // The held chunk and the one queued behind it have gone back to the pool, though neither was
    // written.
    EXPECT_EQ(buffers.OnLoan(), 0u);
    // Later pushes on a stopped sink are dropped.
    sink->Push(Chunk("fourth"));
    EXPECT_EQ(buffers.OnLoan(), 0u);
    EXPECT_EQ(TestSupport::ReadFile(path), "first");
}

}  // namespace
