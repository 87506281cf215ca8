#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/bundles/bundle_index.h"
#include "platform/bundles/download_batch.h"
#include "platform/bundles/download_test_support.h"

namespace {

using Platform::Bundles::DownloadBatch;
using Platform::Bundles::DownloadFailure;
using Platform::Bundles::DownloadItem;
using TestSupport::FaultKind;
using Result = DownloadBatch::Result;
using namespace std::chrono_literals;

class DownloadBatchThreadedTest : public DownloadTest::DownloadFixture {};

TEST_F(DownloadBatchThreadedTest, NeverMoreThanTwelveTransfersAtOnce) {
    std::vector<DownloadItem> items;
    for (uint32_t i = 0; i < 30; ++i) {
        // Length and seed both change with i, so the thirty contents have different MD5s and with
        // them different names; equal contents would share one URL and one file.
        items.push_back(Serve(DownloadTest::Content(4000 + i, i)));
    }
    // With the answers held, no transfer can end and free its slot, so the number of requests seen
    // equals the number of transfers in flight.
    server.Hold();
    DownloadBatch batch(Dir(), Options());
    for (const DownloadItem& item : items) {
        ASSERT_TRUE(batch.AddContent(item));
    }
    batch.Send();
    ASSERT_TRUE(server.WaitForRequests(12, 10s));
    // Eighteen files still wait here. That no thirteenth request comes can only be shown by giving
    // it some real time.
    EXPECT_FALSE(server.WaitForRequests(13, 300ms));
    server.Release();
    ASSERT_TRUE(RunToEnd(batch));

    EXPECT_EQ(batch.GetResult(), Result::Success);
    EXPECT_EQ(server.PeakConcurrent(), 12u);
    EXPECT_EQ(server.RequestCount(), 30u);
    for (const DownloadItem& item : items) {
        EXPECT_EQ(DownloadTest::Md5Hex(TestSupport::ReadFile(PathOf(item.fileName))), item.expectedHash);
    }
}

TEST_F(DownloadBatchThreadedTest, TheIndexVouchesForWhatWasVerifiedAndDisownsWhatIsTakenBack) {
    std::filesystem::create_directories(Dir());
    const auto index = Platform::Bundles::BundleIndex::For(Dir());
    index->Read([](const auto&) {});
    const std::string content = DownloadTest::Content(9000, 5);
    const DownloadItem fresh = Serve(content);
    DownloadItem checked = Serve(DownloadTest::Content(7000, 6));
    // Under its final name but unknown to the index: taken back as a partial file and checked.
    TestSupport::WriteFile(PathOf(checked.fileName), DownloadTest::Content(7000, 6));
    index->Add(checked.fileName, 7000);
    server.SetFault("/" + checked.fileName, {.kind = FaultKind::WrongRangeStart, .times = -1});
    Platform::Bundles::DownloadOptions options = Options();
    options.index = index;
    options.maxRetries = 0;
    DownloadBatch batch(Dir(), options);
    ASSERT_TRUE(batch.AddContent(fresh));
    ASSERT_TRUE(batch.AddContent(checked));
    batch.Send();
    ASSERT_TRUE(RunToEnd(batch));

    EXPECT_EQ(batch.ItemFailure(0), DownloadFailure::None);
    EXPECT_EQ(batch.ItemFailure(1), DownloadFailure::Http);
    Platform::Bundles::BundleIndex::ForgetLoaded();
    std::map<std::string, int64_t> vouched;
    Platform::Bundles::BundleIndex::For(Dir())->Read([&](const Platform::Bundles::BundleIndex::Files& files) {
        for (const auto& entry : files.Entries()) {
            vouched[entry.name] = entry.value.length;
        }
    });
    EXPECT_EQ(vouched[fresh.fileName], 9000) << "saved when the batch ended";
    EXPECT_EQ(vouched[checked.fileName + ".part"], Platform::Bundles::BundleIndex::NOT_VOUCHED);
    EXPECT_EQ(vouched.count(checked.fileName), 0u);
}

TEST_F(DownloadBatchThreadedTest, StallPastTheLimitOnTheClockIsRetriedWithRange) {
    const std::string content = DownloadTest::Content(30000);
    const DownloadItem item = Serve(content);
    // The fault applies to one answer, so the second request gets its bytes in full.
    server.SetFault("/" + item.fileName, {.kind = FaultKind::StallAfter, .bytes = 5000, .times = 1});
    DownloadBatch batch(Dir(), Options());
    ASSERT_TRUE(batch.AddContent(item));
    batch.Send();
    // The clock may move only after the 5000 bytes are in; bytes that arrived later would count as
    // fresh progress and shift the moment of the stall.
    ASSERT_TRUE(PollUntil(batch, [&] { return batch.DownloadedBytes() == 5000; }));

    // 29 s of silence must not yet bring a second request; two more make 31 s, which is past the
    // default limit.
    clock->Advance(29);
    EXPECT_FALSE(server.WaitForRequests(2, 200ms));
    clock->Advance(2);
    ASSERT_TRUE(RunToEnd(batch));

    EXPECT_EQ(batch.GetResult(), Result::Success);
    EXPECT_EQ(batch.ItemAttempts(0), 2);
    const auto requests = server.Requests("/" + item.fileName);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].range, "bytes=5000-");
    EXPECT_EQ(TestSupport::ReadFile(PathOf(item.fileName)), content);
}

TEST_F(DownloadBatchThreadedTest, SlowDripBelowTheLimitCompletesWithMonotonicProgress) {
    const std::string content = DownloadTest::Content(40000, 5);
    const DownloadItem item = Serve(content);
    // 40000 bytes in drips of 500 are 80 pieces, enough for many polls to see the count grow.
    server.SetFault("/" + item.fileName,
                    {.kind = FaultKind::SlowDrip, .dripBytes = 500, .dripInterval = 3ms});
    DownloadBatch batch(Dir(), Options());
    ASSERT_TRUE(batch.AddContent(item));
    batch.Send();

    int64_t seenBytes = 0;
    double seenProgress = 0;
    bool monotonic = true;
    const bool done = PollUntil(batch, [&] {
        if (batch.Progress() < seenProgress || batch.Progress() > 1.0 ||
            batch.DownloadedBytes() < seenBytes) {
            monotonic = false;
        }
        seenProgress = batch.Progress();
        if (batch.DownloadedBytes() > seenBytes) {
            seenBytes = batch.DownloadedBytes();
            // The poll that saw the bytes grow stamps the time a watchdog compares against.
            EXPECT_EQ(batch.LastProgressSeconds(), clock->MonotonicSeconds());
            // Advanced only after the stamp was compared, which would otherwise lie 20 s behind.
            // Each step stays below the stall limit while their sum goes far beyond it, so a limit
            // measured over the whole transfer would show up as a second attempt.
            clock->Advance(20);
        }
        return batch.IsDone();
    });
    ASSERT_TRUE(done);
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(batch.GetResult(), Result::Success);
    EXPECT_EQ(batch.ItemAttempts(0), 1);
    EXPECT_EQ(batch.Progress(), 1.0);
    EXPECT_EQ(TestSupport::ReadFile(PathOf(item.fileName)), content);
}

TEST_F(DownloadBatchThreadedTest, WatchdogCancelKeepsPartsAndRaisesNothing) {
    std::vector<DownloadItem> items;
    std::vector<std::string> contents;
    for (uint32_t i = 0; i < 3; ++i) {
        contents.push_back(DownloadTest::Content(10000, 40 + i));
        items.push_back(Serve(contents.back()));
        server.SetFault("/" + items.back().fileName,
                        {.kind = FaultKind::StallAfter, .bytes = 1000, .times = 1});
    }
    auto options = Options();
    // With a limit of 0 the batch itself is expected to sit out the silence. A retry would be
    // answered in full, as the fault applies once, and the parts would no longer end at 1000
    // bytes.
    options.stallTimeoutSeconds = 0;
    DownloadBatch batch(Dir(), options);
    for (const DownloadItem& item : items) {
        ASSERT_TRUE(batch.AddContent(item));
    }
    int completed = 0;
    batch.Completed.Add([&] { ++completed; });
    batch.Send();
    ASSERT_TRUE(PollUntil(batch, [&] { return batch.DownloadedBytes() == 3000; }));

    // What the update's watchdog does: no growth for more than 60 s on the clock, then cancel.
    clock->Advance(61);
    // Polled once more after the advance: had bytes arrived, this poll would renew the stamp, so
    // the 61 s measured next are real silence.
    batch.Poll();
    ASSERT_GT(clock->MonotonicSeconds() - batch.LastProgressSeconds(), 60.0);
    batch.Cancel();
    // A late Completed call would be raised by one of these polls.
    for (int frame = 0; frame < 5; ++frame) {
        batch.Poll();
    }
    EXPECT_TRUE(batch.IsDone());
    EXPECT_EQ(batch.GetResult(), Result::Cancelled);
    EXPECT_EQ(completed, 0);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(TestSupport::ReadFile(PartOf(items[i].fileName)), contents[i].substr(0, 1000));
    }

    // The retry resumes every partial file.
    DownloadBatch again(Dir(), Options());
    for (const DownloadItem& item : items) {
        ASSERT_TRUE(again.AddContent(item));
    }
    // Known before Send: each part spares 1000 of its 10000 bytes.
    EXPECT_EQ(again.PlannedSize(), 3 * 9000);
    again.Send();
    ASSERT_TRUE(RunToEnd(again));
    EXPECT_EQ(again.GetResult(), Result::Success);
    for (size_t i = 0; i < items.size(); ++i) {
        // The last request is the one to look at, since the cancelled batch's request for the same
        // file is recorded too.
        EXPECT_EQ(server.Requests("/" + items[i].fileName).back().range, "bytes=1000-");
        EXPECT_EQ(TestSupport::ReadFile(PathOf(items[i].fileName)), contents[i]);
    }
}

TEST_F(DownloadBatchThreadedTest, DestroyingARunningBatchStopsItsThread) {
    const DownloadItem item = Serve(DownloadTest::Content(10000));
    server.SetFault("/" + item.fileName, {.kind = FaultKind::StallAfter, .bytes = 100});
    {
        DownloadBatch batch(Dir(), Options());
        ASSERT_TRUE(batch.AddContent(item));
        batch.Send();
        // Makes sure that the transfer is under way when the block ends; the batch's destructor
        // then has to return although the answer hangs after 100 bytes.
        ASSERT_TRUE(server.WaitForRequests(1, 10s));
    }
    EXPECT_FALSE(Exists(PathOf(item.fileName)));
}

}  // namespace
