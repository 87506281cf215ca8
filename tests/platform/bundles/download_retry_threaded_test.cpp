// When a failed file is tried again: after waits that grow (with some jitter) on the batch's clock, so that a
// fault lasting longer than a moment does not use up every attempt at once; and a range answer that does
// not continue the partial file where it was asked to is refused, never appended.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundles/download_batch.h"
#include "platform/bundles/download_test_support.h"

namespace {

using Platform::Bundles::DownloadBatch;
using Platform::Bundles::DownloadFailure;
using Platform::Bundles::DownloadItem;
using TestSupport::FaultKind;
using Result = DownloadBatch::Result;
using namespace std::chrono_literals;

// A manual clock that counts how often it is read, so a test can wait until the transfer thread has looked
// at a time the test set, instead of sleeping and hoping it did.
class CountingClock final : public Platform::IClock {
  public:
    double MonotonicSeconds() const override {
        reads_.fetch_add(1);
        return clock_.MonotonicSeconds();
    }
    int64_t UtcMilliseconds() const override { return clock_.UtcMilliseconds(); }
    void Advance(double seconds) { clock_.Advance(seconds); }
    int64_t Reads() const { return reads_.load(); }

  private:
    Platform::ManualClock clock_;
    mutable std::atomic<int64_t> reads_{0};
};

class DownloadRetryTest : public DownloadTest::DownloadFixture {
  protected:
    Platform::Bundles::DownloadOptions WaitingOptions() const {
        Platform::Bundles::DownloadOptions options;
        options.clock = counting;
        return options;
    }

    // True once the transfer thread has read the clock in a few more turns of its loop: it has taken up
    // whatever answer it had and seen the current time.
    bool LetTheEngineLook() const {
        const int64_t before = counting->Reads();
        return WaitFor([&] { return counting->Reads() >= before + 7; });
    }

    size_t RequestsFor(const DownloadItem& item) const { return server.Requests("/" + item.fileName).size(); }

    std::shared_ptr<CountingClock> counting = std::make_shared<CountingClock>();
};

TEST_F(DownloadRetryTest, AttemptsWaitHalfASecondThenOneThenTwoWithinTheirJitter) {
    const DownloadItem item = Serve(DownloadTest::Content(5000));
    server.SetFault("/" + item.fileName, {.kind = FaultKind::Status, .status = 503, .times = 3});
    DownloadBatch batch(Dir(), WaitingOptions());
    ASSERT_TRUE(batch.AddContent(item));
    batch.Send();
    ASSERT_TRUE(server.WaitForRequests(1, 10s));

    // Each wait is its nominal length give or take a fifth: quiet just before the shortest, due after the
    // longest.
    struct Wait {
        double shortest;
        double longest;
    };
    size_t seen = 1;
    for (const Wait wait : {Wait{0.4, 0.6}, Wait{0.8, 1.2}, Wait{1.6, 2.4}}) {
        SCOPED_TRACE(wait.longest);
        // The clock stands still until the engine has taken up the failure, so its wait counts from here.
        ASSERT_TRUE(server.WaitForAnswers(seen, 10s));
        ASSERT_TRUE(LetTheEngineLook());
        counting->Advance(wait.shortest - 0.01);
        ASSERT_TRUE(LetTheEngineLook());
        EXPECT_EQ(RequestsFor(item), seen) << "tried again before its wait was over";
        counting->Advance(wait.longest - wait.shortest + 0.02);
        ASSERT_TRUE(server.WaitForRequests(seen + 1, 10s)) << "not tried again after its wait";
        ++seen;
    }
    ASSERT_TRUE(RunToEnd(batch));
    EXPECT_EQ(batch.GetResult(), Result::Success);
    EXPECT_EQ(batch.ItemAttempts(0), 4);
}

TEST_F(DownloadRetryTest, AFaultThatOutlastsTheFirstRetryIsStillRiddenOut) {
    // Down for the first two answers only, as a restarting server would be: with waits between the attempts
    // the batch gets through; without them it would need the fault to end within milliseconds.
    const std::string content = DownloadTest::Content(8000, 3);
    const DownloadItem item = Serve(content);
    server.SetFault("/" + item.fileName, {.kind = FaultKind::Status, .status = 502, .times = 2});
    DownloadBatch batch(Dir(), WaitingOptions());
    ASSERT_TRUE(batch.AddContent(item));
    batch.Send();
    ASSERT_TRUE(PollUntil(batch, [&] {
        counting->Advance(0.1);
        return batch.IsDone();
    }));
    EXPECT_EQ(batch.GetResult(), Result::Success);
    EXPECT_EQ(RequestsFor(item), 3u);
    EXPECT_EQ(TestSupport::ReadFile(PathOf(item.fileName)), content);
}

TEST_F(DownloadRetryTest, ACancelDuringAWaitEndsTheBatchAtOnce) {
    const DownloadItem item = Serve(DownloadTest::Content(5000));
    server.SetFault("/" + item.fileName, {.kind = FaultKind::Status, .status = 500});
    DownloadBatch batch(Dir(), WaitingOptions());
    ASSERT_TRUE(batch.AddContent(item));
    batch.Send();
    ASSERT_TRUE(server.WaitForRequests(1, 10s));
    ASSERT_TRUE(LetTheEngineLook());
    batch.Cancel();
    EXPECT_EQ(batch.GetResult(), Result::Cancelled);
    EXPECT_EQ(RequestsFor(item), 1u);
}

// A 206 whose Content-Range starts elsewhere than the partial file ends would splice two parts of the file
// together. With a size and a digest the check after the transfer would catch it; without them nothing
// else would.
struct RangeCase {
    const char* name;
    bool describedBySizeAndHash;
    // The fault's answers: this many 206s from byte 1000, then the file as asked.
    int wrongAnswers;
    Result result;
};

void PrintTo(const RangeCase& c, std::ostream* out) {
    *out << c.name;
}

class DownloadWrongRangeTest : public DownloadRetryTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(DownloadWrongRangeTest, ARangeAnswerFromAnotherOffsetNeverReachesTheFile) {
    const RangeCase& c = GetParam();
    constexpr size_t PREFIX = 4000;
    const std::string content = DownloadTest::Content(20000, 9);
    DownloadItem item = Serve(content);
    if (!c.describedBySizeAndHash) {
        item.expectedHash.clear();
        item.expectedSize = 0;
    }
    TestSupport::WriteFile(PartOf(item.fileName), content.substr(0, PREFIX));
    server.SetFault("/" + item.fileName,
                    {.kind = FaultKind::WrongRangeStart, .bytes = 1000, .times = c.wrongAnswers});
    DownloadBatch batch(Dir(), Options());
    ASSERT_TRUE(batch.AddContent(item));
    batch.Send();
    ASSERT_TRUE(RunToEnd(batch));

    EXPECT_EQ(batch.GetResult(), c.result);
    const auto requests = server.Requests("/" + item.fileName);
    ASSERT_FALSE(requests.empty());
    // The refused answer left the prefix as it was, so every attempt resumes from the same byte.
    for (const auto& request : requests) {
        EXPECT_EQ(request.range, "bytes=4000-");
    }
    if (c.result == Result::Success) {
        EXPECT_EQ(batch.ItemAttempts(0), c.wrongAnswers + 1);
        EXPECT_EQ(TestSupport::ReadFile(PathOf(item.fileName)), content);
        return;
    }
    EXPECT_EQ(batch.ItemFailure(0), DownloadFailure::Http);
    EXPECT_FALSE(Exists(PathOf(item.fileName)));
    EXPECT_EQ(TestSupport::ReadFile(PartOf(item.fileName)), content.substr(0, PREFIX));
}

INSTANTIATE_TEST_SUITE_P(Answers, DownloadWrongRangeTest,
                         ::testing::Values(RangeCase{"OnceWithSizeAndHash", true, 1, Result::Success},
                                           RangeCase{"OnceWithoutSizeOrHash", false, 1, Result::Success},
                                           RangeCase{"AlwaysWithoutSizeOrHash", false, -1,
                                                     Result::DownloadError}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(DownloadRetryTest, APartialAnswerToARequestForTheWholeFileIsRefused) {
    const std::string content = DownloadTest::Content(12000, 4);
    DownloadItem item = Serve(content);
    item.expectedHash.clear();
    item.expectedSize = 0;
    server.SetFault("/" + item.fileName, {.kind = FaultKind::WrongRangeStart, .bytes = 3000, .times = 1});
    DownloadBatch batch(Dir(), Options());
    ASSERT_TRUE(batch.AddContent(item));
    batch.Send();
    ASSERT_TRUE(RunToEnd(batch));
    EXPECT_EQ(batch.GetResult(), Result::Success);
    EXPECT_EQ(batch.ItemAttempts(0), 2);
    EXPECT_EQ(TestSupport::ReadFile(PathOf(item.fileName)), content);
}

}  // namespace
