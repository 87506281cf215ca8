// The verification path of the download engine: hashing on the writer threads as the file is written, a
// verifying set that holds no transfer slot, and cancellation while a hash is still being completed. A gate
// before the digest is published holds verification where a test needs it to stay.
#include <chrono>
#include <vector>

#include "platform/bundles/download_batch.h"
#include "platform/bundles/download_engine.h"
#include "platform/bundles/download_test_support.h"

namespace {

using Platform::Bundles::DownloadBatch;
using Platform::Bundles::DownloadEngine;
using Platform::Bundles::DownloadFailure;
using Platform::Bundles::DownloadItem;
using TestSupport::FaultKind;
using namespace std::chrono_literals;

using Step = DownloadTest::FileGate::Step;

class DownloadVerificationTest : public DownloadTest::DownloadFixture {};

struct ResumeCase {
    const char* name;
    bool prefixIsRight;
    // Counts the first try as well, so 1 means no retry.
    int attempts;
    // The Range header of the last request.
    const char* lastRange;
};

class DownloadResumeVerificationTest : public DownloadVerificationTest,
                                       public ::testing::WithParamInterface<ResumeCase> {};

// The part is put in place before the engine starts, so the engine transfers only the last 500000
// bytes. A digest over those alone could neither match the expected MD5 nor notice damage in the
// prefix.
TEST_P(DownloadResumeVerificationTest, ResumedFileIsHashedFromItsFirstByte) {
    const ResumeCase c = GetParam();
    // Several hasher chunks on either side of the resume point.
    const std::string content = DownloadTest::Content(1'200'000, 9);
    const DownloadItem item = Serve(content);
    // The part is written before StartEngine, which would otherwise be the one to create the
    // directory.
    std::filesystem::create_directories(Dir());
    std::string prefix = content.substr(0, 700'000);
    if (!c.prefixIsRight) {
        // Inverting the bits is sure to change the byte, while the length and so the resume point
        // stay the same; only the hash can tell.
        prefix[12345] = static_cast<char>(~prefix[12345]);
    }
    TestSupport::WriteFile(PartOf(item.fileName), prefix);

    auto engine = StartEngine({item}, Options());
    ASSERT_TRUE(WaitFinished(*engine));

    const auto& status = engine->Statuses()[0];
    EXPECT_EQ(status.failure, DownloadFailure::None) << status.error;
    EXPECT_EQ(status.attempts, c.attempts);
    // Both cases begin by asking for the rest of the file, since the prefix is judged only with
    // the complete file. For the right prefix, first and last request are the same one.
    EXPECT_EQ(server.Requests("/" + item.fileName).front().range, "bytes=700000-");
    EXPECT_EQ(server.Requests("/" + item.fileName).back().range, c.lastRange);
    EXPECT_EQ(TestSupport::ReadFile(PathOf(item.fileName)), content);
    EXPECT_FALSE(Exists(PartOf(item.fileName)));
}

INSTANTIATE_TEST_SUITE_P(Prefixes, DownloadResumeVerificationTest,
                         ::testing::Values(ResumeCase{"RightPrefix", true, 1, "bytes=700000-"},
                                           // The whole file fails its hash, goes, and comes again from 0.
                                           ResumeCase{"DamagedPrefix", false, 2, ""}),
                         [](const auto& param) { return std::string(param.param.name); });

struct WrongBytesCase {
    const char* name;
    // With -1 the wrong answers do not run out, so all three attempts of that case fail.
    int faultyAnswers;
    DownloadFailure failure;
    int attempts;
};

class DownloadWrongBytesTest : public DownloadVerificationTest,
                               public ::testing::WithParamInterface<WrongBytesCase> {};

TEST_P(DownloadWrongBytesTest, FailedHashDeletesTheFileAndRetries) {
    const WrongBytesCase c = GetParam();
    const std::string content = DownloadTest::Content(600'000, 3);
    const DownloadItem item = Serve(content);
    server.SetFault("/" + item.fileName, {.kind = FaultKind::WrongBytes, .times = c.faultyAnswers});
    auto options = Options();
    // Two retries after the first try allow three attempts: one wrong answer ends in success at
    // the second, endless ones in failure at the third.
    options.maxRetries = 2;

    auto engine = StartEngine({item}, options);
    ASSERT_TRUE(WaitFinished(*engine));

    const auto& status = engine->Statuses()[0];
    EXPECT_EQ(status.failure, c.failure) << status.error;
    EXPECT_EQ(status.attempts, c.attempts);
    // The count falls back to 0 when the wrong file is deleted, and stays at the full size when
    // the file gets its final name.
    EXPECT_EQ(status.bytesOnDisk.load(), c.failure == DownloadFailure::None ? 600'000 : 0);
    EXPECT_FALSE(Exists(PartOf(item.fileName)));
    // Every retry starts from nothing: the wrong file was deleted, not resumed.
    for (const auto& request : server.Requests("/" + item.fileName)) {
        // An empty range stands for a request without a Range header.
        EXPECT_EQ(request.range, "");
    }
    if (c.failure == DownloadFailure::None) {
        EXPECT_EQ(TestSupport::ReadFile(PathOf(item.fileName)), content);
    } else {
        EXPECT_FALSE(Exists(PathOf(item.fileName)));
        EXPECT_NE(status.error.find("MD5"), std::string::npos) << status.error;
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, DownloadWrongBytesTest,
                         ::testing::Values(WrongBytesCase{"OnceWrong", 1, DownloadFailure::None, 2},
                                           WrongBytesCase{"AlwaysWrong", -1, DownloadFailure::Verification,
                                                          3}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(DownloadVerificationTest, FileBeingVerifiedHoldsNoTransferSlot) {
    const std::string first = DownloadTest::Content(500'000, 1);
    const std::string second = DownloadTest::Content(300'000, 2);
    const std::vector<DownloadItem> items{Serve(first), Serve(second)};
    auto options = Options();
    options.maxParallel = 1;
    // Closed at the step before the digest is published, so the first file stays in verification
    // for as long as the test wants.
    DownloadTest::FileGate gate(Step::Publish, false);

    auto engine = StartEngine(items, options, gate.Hook());
    // The first file is complete and its hash held, yet the one slot goes to the second file.
    ASSERT_TRUE(server.WaitForRequests(2, 20s));
    // The final name is given only after the digest was compared, and that cannot happen before
    // the gate opens.
    EXPECT_FALSE(Exists(PathOf(items[0].fileName)));
    gate.Open();
    ASSERT_TRUE(WaitFinished(*engine));

    // The second request was not a second transfer running beside the first: it began after the
    // first had given up the slot.
    EXPECT_EQ(server.PeakConcurrent(), 1u);
    EXPECT_EQ(engine->Statuses()[0].failure, DownloadFailure::None) << engine->Statuses()[0].error;
    EXPECT_EQ(engine->Statuses()[1].failure, DownloadFailure::None) << engine->Statuses()[1].error;
    EXPECT_EQ(TestSupport::ReadFile(PathOf(items[0].fileName)), first);
    EXPECT_EQ(TestSupport::ReadFile(PathOf(items[1].fileName)), second);
}

TEST_F(DownloadVerificationTest, CancelWhileVerifyingRenamesNothingAndTheNextBatchVerifiesThePart) {
    const std::string content = DownloadTest::Content(800'000, 4);
    const DownloadItem item = Serve(content);
    DownloadTest::FileGate gate(Step::Publish, false);

    auto engine = StartEngine({item}, Options(), gate.Hook());
    // A writer thread reaches this step after the last write, so the byte count can be checked
    // right away without polling.
    ASSERT_TRUE(gate.WaitForArrivals(1));
    const auto& status = engine->Statuses()[0];
    ASSERT_EQ(status.bytesOnDisk.load(), 800'000);

    // Returns with the writer thread still held before the digest: the stop reaches it, and it is joined.
    engine->Cancel();
    EXPECT_TRUE(engine->IsFinished());
    EXPECT_EQ(status.failure, DownloadFailure::Cancelled);
    EXPECT_FALSE(Exists(PathOf(item.fileName)));
    EXPECT_EQ(TestSupport::ReadFile(PartOf(item.fileName)), content);
    // No thread waits at the gate any more. Opening it and destroying the engine shows that
    // nothing left over finishes the rename late.
    gate.Open();
    engine.reset();
    EXPECT_FALSE(Exists(PathOf(item.fileName)));

    // The complete partial file gets 416 for its range and is verified as it is.
    auto again = StartEngine({item}, Options());
    ASSERT_TRUE(WaitFinished(*again));
    EXPECT_EQ(again->Statuses()[0].failure, DownloadFailure::None) << again->Statuses()[0].error;
    // The range starts at 800000, the length of the whole file, so no content is left to send and
    // the hash must come from the bytes already on disk.
    EXPECT_EQ(server.Requests("/" + item.fileName).back().range, "bytes=800000-");
    EXPECT_EQ(TestSupport::ReadFile(PathOf(item.fileName)), content);
    EXPECT_FALSE(Exists(PartOf(item.fileName)));
}

TEST_F(DownloadVerificationTest, FilesWithoutAHashAreNeverHashed) {
    std::vector<DownloadItem> items;
    for (uint32_t i = 0; i < 4; ++i) {
        items.push_back(Serve(DownloadTest::Content(300'000 + i, 20 + i)));
        // The name still comes from the MD5; only the item's expectation is removed, and with it
        // the reason to hash.
        items.back().expectedHash.clear();
    }
    // Left open, the gate holds nobody but still counts arrivals, so it serves as a counter of
    // published digests.
    DownloadTest::FileGate gate(Step::Publish, true);

    auto engine = StartEngine(items, Options(), gate.Hook());
    ASSERT_TRUE(WaitFinished(*engine));

    EXPECT_EQ(gate.Arrivals(), 0);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(engine->Statuses()[i].failure, DownloadFailure::None) << engine->Statuses()[i].error;
        EXPECT_TRUE(Exists(PathOf(items[i].fileName)));
    }
}

TEST_F(DownloadVerificationTest, ManyFilesAtOnceAllArriveVerified) {
    std::vector<DownloadItem> items;
    std::vector<std::string> contents;
    std::filesystem::create_directories(Dir());
    // Every fifth file has no hash and every seventh starts from half a part; the multiples of 35
    // have both, which mixes fresh, resumed, hashed and unhashed files in one batch.
    for (uint32_t i = 0; i < 150; ++i) {
        // From a few bytes to a few hasher chunks.
        contents.push_back(DownloadTest::Content(7 + (i * 7919u) % 900'000, 100 + i));
        items.push_back(Serve(contents.back()));
        if (i % 5 == 0) {
            items.back().expectedHash.clear();
        }
        if (i % 7 == 0) {
            TestSupport::WriteFile(PartOf(items.back().fileName),
                                   contents.back().substr(0, contents.back().size() / 2));
        }
    }
    // One file's every answer is wrong: it alone fails, and nothing of it stays.
    server.SetFault("/" + items[3].fileName, {.kind = FaultKind::WrongBytes});
    DownloadBatch batch(Dir(), Options());
    for (const DownloadItem& item : items) {
        ASSERT_TRUE(batch.AddContent(item));
    }
    int completed = 0;
    batch.Completed.Add([&] { ++completed; });
    batch.Send();
    ASSERT_TRUE(RunToEnd(batch, 60s));

    // Completed is raised once for the batch as a whole, also when a file in it failed.
    EXPECT_EQ(completed, 1);
    // One failed file is enough for this result, although the other 149 are complete and stay on
    // disk.
    EXPECT_EQ(batch.GetResult(), DownloadBatch::Result::DownloadError);
    EXPECT_LE(server.PeakConcurrent(), 12u);
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Exists(PartOf(items[i].fileName)));
        if (i == 3) {
            EXPECT_EQ(batch.ItemFailure(i), DownloadFailure::Verification);
            EXPECT_FALSE(Exists(PathOf(items[i].fileName)));
            continue;
        }
        EXPECT_EQ(batch.ItemFailure(i), DownloadFailure::None);
        EXPECT_EQ(TestSupport::ReadFile(PathOf(items[i].fileName)), contents[i]);
    }
}

}  // namespace
