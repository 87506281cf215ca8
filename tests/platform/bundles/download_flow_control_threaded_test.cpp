// Flow control between the transfer thread and the writer threads: while the disk is held, transfers pause
// with a bounded number of received bytes in memory, are not taken for stalled, and go on without a retry
// once the disk moves again; a cancel writes out everything that arrived, and the next batch resumes it.
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <numeric>
#include <thread>
#include <vector>

#include "platform/bundles/download_batch.h"
#include "platform/bundles/download_engine.h"
#include "platform/bundles/download_test_support.h"

namespace {

using Platform::Bundles::DownloadBatch;
using Platform::Bundles::DownloadEngine;
using Platform::Bundles::DownloadFailure;
using Platform::Bundles::DownloadItem;
using Platform::Bundles::DownloadTransfer;
using Step = DownloadTest::FileGate::Step;
using namespace std::chrono_literals;

// A chunk is handed on once it reaches its nominal size, so it holds at most one libcurl callback more.
constexpr int64_t CHUNK_MOST = DownloadTransfer::CHUNK_BYTES + CURL_MAX_WRITE_SIZE;

class DownloadFlowControlTest : public DownloadTest::DownloadFixture {
  protected:
    static int64_t Received(const DownloadEngine& engine) {
        int64_t sum = 0;
        for (const auto& status : engine.Statuses()) {
            sum += status.receivedBytes.load();
        }
        return sum;
    }
    static bool AllHeldBack(const DownloadEngine& engine) {
        for (const auto& status : engine.Statuses()) {
            if (!status.heldBack.load()) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(DownloadFlowControlTest, HeldDiskPausesTheTransferWhichIsNoStallAndGoesOnWithoutRetry) {
    // Many more chunks than one file may queue.
    const std::string content = DownloadTest::Content(6 * 1024 * 1024, 31);
    const DownloadItem item = Serve(content);
    DownloadTest::FileGate gate(Step::Write, false);
    auto options = Options();
    options.maxParallel = 1;

    auto engine = StartEngine({item}, options, gate.Hook());
    const auto& status = engine->Statuses()[0];
    ASSERT_TRUE(WaitFor([&] { return status.heldBack.load(); }));
    const int64_t received = status.receivedBytes.load();
    // Chunks go to the file full, or earlier when the transfer is quiet for a moment; either way no more
    // than a file may queue are received while the disk is held.
    EXPECT_GT(received, 0);
    EXPECT_LE(received, static_cast<int64_t>(DownloadTransfer::MAX_QUEUED_CHUNKS) * CHUNK_MOST);
    EXPECT_EQ(status.bytesOnDisk.load(), 0);

    // Past the stall limit on the clock: a transfer held back by the disk is not given up.
    clock->Advance(options.stallTimeoutSeconds + 1);
    EXPECT_FALSE(server.WaitForRequests(2, 300ms));
    EXPECT_EQ(status.receivedBytes.load(), received);
    gate.Open();
    ASSERT_TRUE(WaitFinished(*engine));

    EXPECT_EQ(status.failure, DownloadFailure::None) << status.error;
    EXPECT_EQ(status.attempts, 1);
    EXPECT_FALSE(status.heldBack.load());
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(TestSupport::ReadFile(PathOf(item.fileName)), content);
}

TEST_F(DownloadFlowControlTest, ParallelTransfersShareTheBatchsChunks) {
    std::vector<DownloadItem> items;
    std::vector<std::string> contents;
    for (uint32_t i = 0; i < 6; ++i) {
        // Each more than a file may queue, all together far more than the batch's chunks.
        contents.push_back(DownloadTest::Content(3 * 1024 * 1024 + i * 1000, 50 + i));
        items.push_back(Serve(contents.back()));
    }
    DownloadTest::FileGate gate(Step::Write, false);
    auto options = Options();
    options.maxParallel = 6;

    auto engine = StartEngine(items, options, gate.Hook());
    ASSERT_TRUE(WaitFor([&] { return AllHeldBack(*engine); }));
    EXPECT_LE(Received(*engine), static_cast<int64_t>(DownloadEngine::CHUNK_COUNT) * CHUNK_MOST);
    EXPECT_FALSE(server.WaitForRequests(7, 100ms));
    gate.Open();
    ASSERT_TRUE(WaitFinished(*engine));

    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(engine->Statuses()[i].failure, DownloadFailure::None) << engine->Statuses()[i].error;
        EXPECT_EQ(engine->Statuses()[i].attempts, 1);
        EXPECT_EQ(TestSupport::ReadFile(PathOf(items[i].fileName)), contents[i]);
    }
}

TEST_F(DownloadFlowControlTest, CancelWritesOutWhatArrivedAndTheNextBatchResumesFromIt) {
    std::vector<DownloadItem> items;
    std::vector<std::string> contents;
    for (uint32_t i = 0; i < 3; ++i) {
        // More than a file may queue: every transfer pauses with chunks waiting for the disk.
        contents.push_back(DownloadTest::Content(3 * 1024 * 1024 + i * 777, 70 + i));
        items.push_back(Serve(contents.back()));
    }
    DownloadTest::FileGate gate(Step::Write, false);
    auto options = Options();
    options.maxParallel = 3;

    auto engine = StartEngine(items, options, gate.Hook());
    ASSERT_TRUE(WaitFor([&] { return AllHeldBack(*engine); }));
    std::atomic<bool> cancelled{false};
    std::thread canceller([&] {
        engine->Cancel();
        cancelled = true;
    });
    // The cancel waits for the held disk: what arrived is written before anything stops.
    EXPECT_FALSE(WaitFor([&] { return cancelled.load(); }, 100ms));
    gate.Open();
    canceller.join();
    EXPECT_TRUE(engine->IsFinished());

    int64_t kept = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& status = engine->Statuses()[i];
        EXPECT_EQ(status.failure, DownloadFailure::Cancelled);
        EXPECT_FALSE(Exists(PathOf(items[i].fileName)));
        const std::string part = TestSupport::ReadFile(PartOf(items[i].fileName));
        EXPECT_EQ(static_cast<int64_t>(part.size()), status.receivedBytes.load());
        EXPECT_EQ(part, contents[i].substr(0, part.size()));
        kept += static_cast<int64_t>(part.size());
    }
    engine.reset();

    DownloadBatch again(Dir(), Options());
    for (const DownloadItem& item : items) {
        ASSERT_TRUE(again.AddContent(item));
    }
    const int64_t total = std::accumulate(contents.begin(), contents.end(), int64_t{0},
                                          [](int64_t sum, const std::string& c) { return sum + c.size(); });
    EXPECT_EQ(again.PlannedSize(), total - kept);
    again.Send();
    ASSERT_TRUE(RunToEnd(again));
    EXPECT_EQ(again.GetResult(), DownloadBatch::Result::Success);
    EXPECT_EQ(again.DownloadedBytes(), total - kept);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(TestSupport::ReadFile(PathOf(items[i].fileName)), contents[i]);
    }
}

}  // namespace
