/*
 * Runs download batches against a local HTTP server that can be told to cut, corrupt, stall or
 * refuse its answers. Most tests serve generated content, add it to a batch, send it, run it to
 * the end, and then compare the result, the files on disk and the requests the server recorded. A
 * finished file must appear under its final name with exactly the served bytes, while an
 * unfinished one may stay only as a partial file fit to be resumed. Items are added before Send,
 * since the planned size is worked out from what is already on disk.
 */
#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>

#include "platform/bundles/download_batch.h"
#include "platform/bundles/download_test_support.h"
#include "support/http_test_server.h"

namespace {

using Platform::LogType;
using Platform::Bundles::DownloadBatch;
using Platform::Bundles::DownloadFailure;
using Platform::Bundles::DownloadItem;
using TestSupport::Fault;
using TestSupport::FaultKind;
using Result = DownloadBatch::Result;

constexpr size_t FILE_SIZE = 20000;

class DownloadBatchTest : public DownloadTest::DownloadFixture {};

// One server fault and how the batch should end. A fault with no number of times applies to every
// request, so these cases use up all four attempts.
struct FaultCase {
    const char* name;
    Fault fault;
    Result result;
    int attempts;
    // Range header of the last request; "" for none.
    const char* lastRange;
    // Length of the partial file left behind after a failure; -1 for none.
    int64_t partLeft;
};

// Has the test framework print the case's name instead of its raw bytes.
void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class DownloadFaultTest : public DownloadBatchTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DownloadFaultTest, EndsAsTheFaultAllows) {
    const FaultCase& c = GetParam();
    const std::string content = DownloadTest::Content(FILE_SIZE);
    const DownloadItem item = Serve(content);
    server.SetFault("/" + item.fileName, c.fault);

    DownloadBatch batch(Dir(), Options());
    ASSERT_TRUE(batch.AddContent(item));
    int completed = 0;
    batch.Completed.Add([&] { ++completed; });
    batch.Send();
    ASSERT_TRUE(RunToEnd(batch));
    // One more poll after the end must not raise Completed a second time.
    batch.Poll();

    EXPECT_EQ(batch.GetResult(), c.result);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(batch.ItemAttempts(0), c.attempts);
    const auto requests = server.Requests("/" + item.fileName);
    // Each attempt is exactly one request, so the server's record confirms the batch's own count.
    ASSERT_EQ(requests.size(), static_cast<size_t>(c.attempts));
    EXPECT_EQ(requests.back().range, c.lastRange);
    if (c.result == Result::Success) {
        EXPECT_EQ(TestSupport::ReadFile(PathOf(item.fileName)), content);
        EXPECT_FALSE(Exists(PartOf(item.fileName)));
        EXPECT_EQ(batch.Progress(), 1.0);
        return;
    }
    // A failed file never appears under its final name, and no error page or wrong byte stays on disk.
    EXPECT_FALSE(Exists(PathOf(item.fileName)));
    if (c.partLeft < 0) {
        EXPECT_FALSE(Exists(PartOf(item.fileName)));
    } else {
        ASSERT_TRUE(Exists(PartOf(item.fileName)));
        EXPECT_EQ(TestSupport::ReadFile(PartOf(item.fileName)),
                  content.substr(0, static_cast<size_t>(c.partLeft)));
    }
    // One error line for the file, however many attempts failed before it.
    EXPECT_EQ(log.Count(LogType::Error, item.fileName), 1u);
}

// The last Range header shows whether the bytes received were kept. After a cut at 3000 bytes the
// next request starts at 3000; after wrong bytes or an error status there is nothing worth
// keeping, so it starts again without a range. The slow answer arrives in 2000-byte pieces and
// must count as progress, not as a failure that costs a second attempt.
INSTANTIATE_TEST_SUITE_P(
    Faults, DownloadFaultTest,
    ::testing::Values(
        FaultCase{"Clean", {}, Result::Success, 1, "", -1},
        FaultCase{"TruncatedOnceResumes",
                  {.kind = FaultKind::TruncateAfter, .bytes = 3000, .times = 1},
                  Result::Success,
                  2,
                  "bytes=3000-",
                  -1},
        // Every attempt gets 3000 more bytes: four attempts leave a 12000-byte prefix for a later batch.
        FaultCase{"TruncatedAlwaysKeepsPrefix",
                  {.kind = FaultKind::TruncateAfter, .bytes = 3000},
                  Result::DownloadError,
                  4,
                  "bytes=9000-",
                  12000},
        FaultCase{"WrongBytesOnceRestartsFromZero",
                  {.kind = FaultKind::WrongBytes, .times = 1},
                  Result::Success,
                  2,
                  "",
                  -1},
        FaultCase{
            "WrongBytesAlwaysDeletesFile", {.kind = FaultKind::WrongBytes}, Result::DownloadError, 4, "", -1},
        FaultCase{"NotFoundPageNeverWritten",
                  {.kind = FaultKind::Status, .status = 404, .body = "<html>404 page</html>"},
                  Result::DownloadError,
                  4,
                  "",
                  -1},
        FaultCase{"ServerErrorOnce",
                  {.kind = FaultKind::Status, .status = 500, .body = "oops", .times = 1},
                  Result::Success,
                  2,
                  "",
                  -1},
        FaultCase{"EmptyServerErrorAlways",
                  {.kind = FaultKind::Status, .status = 500},
                  Result::DownloadError,
                  4,
                  "",
                  -1},
        FaultCase{
            "SlowDrip",
            {.kind = FaultKind::SlowDrip, .dripBytes = 2000, .dripInterval = std::chrono::milliseconds(2)},
            Result::Success,
            1,
            "",
            -1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(DownloadBatchTest, ResetMidFileIsRetriedFromWhatArrived) {
    const std::string content = DownloadTest::Content(FILE_SIZE);
    const DownloadItem item = Serve(content);
    // Unlike a plain truncation, the connection is reset after 8000 bytes, and just once, so the
    // second request can finish the file.
    server.SetFault("/" + item.fileName, {.kind = FaultKind::ResetAfter, .bytes = 8000, .times = 1});

    DownloadBatch batch(Dir(), Options());
    ASSERT_TRUE(batch.AddContent(item));
    batch.Send();
    ASSERT_TRUE(RunToEnd(batch));

    EXPECT_EQ(batch.GetResult(), Result::Success);
    const auto requests = server.Requests("/" + item.fileName);
    ASSERT_EQ(requests.size(), 2u);
    // A reset may discard bytes in flight, so the resume point is anything up to what was sent.
    if (!requests[1].range.empty()) {
        // Skips the six characters of "bytes=" and reads the number up to the dash.
        const int64_t from = std::stoll(requests[1].range.substr(6));
        EXPECT_GT(from, 0);
        EXPECT_LE(from, 8000);
    }
    EXPECT_EQ(TestSupport::ReadFile(PathOf(item.fileName)), content);
}

// What a batch finds on disk before it starts, and the plan, attempts and first request that
// should follow from it.
struct ResumeCase {
    const char* name;
    // What lies in the download directory before the batch: the partial file, or a file under the final name.
    enum class Where { Part, Final } where;
    size_t length;
    // Flips bits in the middle byte and leaves the length alone, so only hashing can reveal it.
    bool corruptPrefix;
    bool serverIgnoresRange;
    // Bytes the batch expects to fetch, judged by length alone before anything is sent.
    int64_t planned;
    int attempts;
    const char* firstRange;
};

void PrintTo(const ResumeCase& c, std::ostream* out) {
    *out << c.name;
}

class DownloadResumeTest : public DownloadBatchTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(DownloadResumeTest, PartialFileOnDiskIsResumedOrRedone) {
    const ResumeCase& c = GetParam();
    const std::string content = DownloadTest::Content(FILE_SIZE, 7);
    const DownloadItem item = Serve(content);
    // A length beyond the content is made up with "x": FILE_SIZE + 10 gives the whole content and
    // ten bytes too many.
    std::string prefix = c.length <= content.size() ? content.substr(0, c.length)
                                                    : content + std::string(c.length - content.size(), 'x');
    if (c.corruptPrefix) {
        prefix[prefix.size() / 2] ^= 0x5a;
    }
    TestSupport::WriteFile(c.where == ResumeCase::Where::Part ? PartOf(item.fileName) : PathOf(item.fileName),
                           prefix);
    if (c.serverIgnoresRange) {
        server.SetFault("/" + item.fileName, {.kind = FaultKind::IgnoreRange});
    }

    DownloadBatch batch(Dir(), Options());
    ASSERT_TRUE(batch.AddContent(item));
    // Checked before Send: 20000 - 4000 = 16000 for a partial file, whether or not its bytes are
    // good. A damaged file of full length plans 0 and is only found out when its digest is
    // checked.
    EXPECT_EQ(batch.PlannedSize(), c.planned);
    batch.Send();
    ASSERT_TRUE(RunToEnd(batch));

    EXPECT_EQ(batch.GetResult(), Result::Success);
    EXPECT_EQ(batch.ItemAttempts(0), c.attempts);
    const auto requests = server.Requests("/" + item.fileName);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].range, c.firstRange);
    EXPECT_EQ(TestSupport::ReadFile(PathOf(item.fileName)), content);
    EXPECT_FALSE(Exists(PartOf(item.fileName)));
    EXPECT_EQ(batch.Progress(), 1.0);
}

using Where = ResumeCase::Where;
// A file that is already complete is still asked for from byte 20000, which lies past its end; the
// content then has to pass its digest. If it does, one attempt is enough; if not, the file is
// fetched afresh in a second. When the server ignores the range, the batch starts over within the
// same attempt. An overlong partial file cannot be a prefix, so it is dropped before the first
// request, and the plan is the full 20000.
INSTANTIATE_TEST_SUITE_P(
    Resume, DownloadResumeTest,
    ::testing::Values(
        ResumeCase{"PartialAnswered206", Where::Part, 4000, false, false, 16000, 1, "bytes=4000-"},
        ResumeCase{"RangeIgnoredRestartsFromZero", Where::Part, 4000, false, true, 16000, 1, "bytes=4000-"},
        // The prefix is hashed first, so a damaged prefix fails verification and is redone.
        ResumeCase{"CorruptPrefixRedone", Where::Part, 4000, true, false, 16000, 2, "bytes=4000-"},
        ResumeCase{"CompletePartAnswered416", Where::Part, FILE_SIZE, false, false, 0, 1, "bytes=20000-"},
        ResumeCase{"CorruptCompletePartRedone", Where::Part, FILE_SIZE, true, false, 0, 2, "bytes=20000-"},
        ResumeCase{"OverlongPartDiscarded", Where::Part, FILE_SIZE + 10, false, false, 20000, 1, ""},
        ResumeCase{"ShortFileUnderFinalNameResumed", Where::Final, 5000, false, false, 15000, 1,
                   "bytes=5000-"},
        // Asked for again, a whole file under its final name is checked against its digest where it lies.
        ResumeCase{"WholeFileUnderFinalNameCheckedInPlace", Where::Final, FILE_SIZE, false, false, 0, 1,
                   "bytes=20000-"},
        ResumeCase{"DamagedFileUnderFinalNameRedone", Where::Final, FILE_SIZE, true, false, 0, 2,
                   "bytes=20000-"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(DownloadBatchTest, PlannedSizeSumsWhatIsLeftToFetch) {
    const DownloadItem a = Serve(DownloadTest::Content(1000, 1));
    const DownloadItem b = Serve(DownloadTest::Content(3000, 2));
    DownloadItem unsized = Serve(DownloadTest::Content(500, 3));
    // An expected size of 0 means the size is not known.
    unsized.expectedSize = 0;
    TestSupport::WriteFile(PartOf(b.fileName), DownloadTest::Content(3000, 2).substr(0, 1200));

    DownloadBatch batch(Dir(), Options());
    ASSERT_TRUE(batch.AddContent(a));
    ASSERT_TRUE(batch.AddContent(b));
    ASSERT_TRUE(batch.AddContent(unsized));
    // The second file already has 1200 of its 3000 bytes, leaving 1800. The unsized one adds
    // nothing to the plan, though its 500 bytes do count as downloaded at the end.
    EXPECT_EQ(batch.PlannedSize(), 1000 + 1800);
    batch.Send();
    ASSERT_TRUE(RunToEnd(batch));
    EXPECT_EQ(batch.GetResult(), Result::Success);
    EXPECT_EQ(batch.DownloadedBytes(), 1000 + 1800 + 500);
}

TEST_F(DownloadBatchTest, HashIsComparedIgnoringCase) {
    DownloadItem item = Serve(DownloadTest::Content(2000));
    // The digest is hexadecimal text, so upper case changes its spelling and not its value.
    std::transform(item.expectedHash.begin(), item.expectedHash.end(), item.expectedHash.begin(), ::toupper);
    DownloadBatch batch(Dir(), Options());
    ASSERT_TRUE(batch.AddContent(item));
    batch.Send();
    ASSERT_TRUE(RunToEnd(batch));
    EXPECT_EQ(batch.GetResult(), Result::Success);
}

TEST_F(DownloadBatchTest, WrongExpectedSizeFailsAndLeavesNothing) {
    DownloadItem item = Serve(DownloadTest::Content(2000));
    // With no hash to check, the size alone decides: the server sends 2000 bytes where 1999 are
    // expected.
    item.expectedHash.clear();
    item.expectedSize = 1999;
    DownloadBatch batch(Dir(), Options());
    ASSERT_TRUE(batch.AddContent(item));
    batch.Send();
    ASSERT_TRUE(RunToEnd(batch));
    EXPECT_EQ(batch.GetResult(), Result::DownloadError);
    EXPECT_EQ(batch.ItemFailure(0), DownloadFailure::Verification);
    EXPECT_FALSE(Exists(PathOf(item.fileName)));
    EXPECT_FALSE(Exists(PartOf(item.fileName)));
}

TEST_F(DownloadBatchTest, HostileFileNamesAreRefused) {
    const DownloadItem good = Serve(DownloadTest::Content(100));
    DownloadBatch batch(Dir(), Options());
    ASSERT_TRUE(batch.AddContent(good));
    // A name has to be one plain file name: no separators, no dot names, no embedded NUL, and not
    // the ".part" ending kept for partial files. The last one is refused because the batch already
    // holds a file of that name.
    for (const std::string& name :
         std::vector<std::string>{"", ".", "..", "../escape.u", "sub/x.u", "/etc/passwd", "a\\b.u",
                                  "x.u.part", std::string("nul\0.u", 6), good.fileName}) {
        DownloadItem item = good;
        item.fileName = name;
        EXPECT_FALSE(batch.AddContent(item)) << name;
    }
    DownloadItem negative = good;
    negative.fileName = "neg.u";
    negative.expectedSize = -1;
    EXPECT_FALSE(batch.AddContent(negative));
    // Ten names and the negative size make eleven refusals, each logged. The one good item is
    // unaffected and still downloads.
    EXPECT_EQ(log.Count(LogType::Error, "DownloadBatch: refused item"), 11u);
    EXPECT_EQ(batch.Count(), 1u);
    batch.Send();
    EXPECT_FALSE(batch.AddContent(negative));
    ASSERT_TRUE(RunToEnd(batch));
    EXPECT_EQ(batch.GetResult(), Result::Success);
    EXPECT_FALSE(Exists(temp.Path() / "escape.u"));
}

TEST_F(DownloadBatchTest, EmptyBatchCompletesAtOnce) {
    DownloadBatch batch(Dir(), Options());
    int completed = 0;
    batch.Completed.Add([&] { ++completed; });
    // With nothing to fetch, the batch is done as soon as Send returns, and its progress is 1
    // rather than a division by zero. Two polls still give a single Completed.
    batch.Send();
    EXPECT_TRUE(batch.IsDone());
    EXPECT_EQ(batch.GetResult(), Result::Success);
    EXPECT_EQ(batch.PlannedSize(), 0);
    EXPECT_EQ(batch.Progress(), 1.0);
    batch.Poll();
    batch.Poll();
    EXPECT_EQ(completed, 1);
}

TEST_F(DownloadBatchTest, UnreachableServerIsADownloadError) {
    DownloadItem item = Serve(DownloadTest::Content(100));
    // Nothing is expected to listen on port 1 of the loopback address, so connecting fails. The
    // four attempts show that connection failures are retried like bad answers.
    item.url = "http://127.0.0.1:1/" + item.fileName;
    DownloadBatch batch(Dir(), Options());
    ASSERT_TRUE(batch.AddContent(item));
    batch.Send();
    ASSERT_TRUE(RunToEnd(batch));
    EXPECT_EQ(batch.GetResult(), Result::DownloadError);
    EXPECT_EQ(batch.ItemFailure(0), DownloadFailure::Connection);
    EXPECT_EQ(batch.ItemAttempts(0), 4);
}

TEST_F(DownloadBatchTest, TlsPeersAreVerifiedAndAnAddedAnchorIsTrusted) {
    TestSupport::HttpTestServer tls({.tls = true});
    const std::string content = DownloadTest::Content(5000, 9);
    const std::string name = DownloadTest::Md5Hex(content) + ".u";
    tls.SetResponse("/" + name, {.status = 200, .body = content});
    const DownloadItem item{tls.Url("/" + name), name, DownloadTest::Md5Hex(content), 5000};
    DownloadItem wrongName = item;
    // The same server and file under a host that its certificate is not meant for.
    wrongName.url = tls.Url("/" + name, "127.0.0.1");

    struct Case {
        const DownloadItem* item;
        bool addAnchor;
        Result result;
    };
    // Without the anchor the certificate's issuer is unknown; with it, the wrong host must still
    // fail. The good case comes last, because the file it leaves behind would spoil the checks
    // that nothing was written.
    for (const Case& c :
         {Case{&item, false, Result::DownloadError}, Case{&wrongName, true, Result::DownloadError},
          Case{&item, true, Result::Success}}) {
        auto options = Options();
        // One attempt is enough, since a refused certificate would be refused again.
        options.maxRetries = 0;
        options.extraCaFile = c.addAnchor ? tls.CaFile().string() : std::string();
        DownloadBatch batch(Dir(), options);
        ASSERT_TRUE(batch.AddContent(*c.item));
        batch.Send();
        ASSERT_TRUE(RunToEnd(batch));
        EXPECT_EQ(batch.GetResult(), c.result) << c.item->url << " anchor " << c.addAnchor;
        EXPECT_EQ(Exists(PathOf(name)), c.result == Result::Success);
    }
}

// A small file system that fills up, or (where mounting is not allowed) a file-size limit as its stand-in.
class DiskLimit {
  public:
    enum class Kind { Tmpfs, FileSizeLimit };
    // Limits the disk for as long as the object lives. Mounting usually needs privileges; if it or
    // setting the limit fails, Active() stays false and the test is skipped.
    DiskLimit(Kind kind, const std::filesystem::path& dir) : kind_(kind), dir_(dir) {
        std::filesystem::create_directories(dir);
        if (kind == Kind::Tmpfs) {
            active_ = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") == 0;
            return;
        }
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write fail with an error that the batch can report.
        savedHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered, so the destructor can raise it again without privileges.
        limit.rlim_cur = 64 * 1024;
        active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Undoes just what was set up: the unmount happens only after a successful mount. The
    // file-size limit applies to the whole process, so leaving it would break later tests; it is
    // lifted before the signal handler returns.
    ~DiskLimit() {
        if (kind_ == Kind::Tmpfs && active_) {
            ::umount2(dir_.c_str(), MNT_DETACH);
        } else if (kind_ == Kind::FileSizeLimit) {
            setrlimit(RLIMIT_FSIZE, &saved_);
            signal(SIGXFSZ, savedHandler_);
        }
    }
    bool Active() const { return active_; }

  private:
    Kind kind_;
    std::filesystem::path dir_;
    bool active_ = false;
    rlimit saved_{};
    sighandler_t savedHandler_ = SIG_DFL;
};

class DownloadDiskTest : public DownloadBatchTest, public ::testing::WithParamInterface<DiskLimit::Kind> {};

TEST_P(DownloadDiskTest, FullDiskFailsTheBatchAsADiskError) {
    const std::string big = DownloadTest::Content(256 * 1024, 11);
    const DownloadItem bigItem = Serve(big);
    std::vector<DownloadItem> others;
    for (uint32_t i = 0; i < 4; ++i) {
        others.push_back(Serve(DownloadTest::Content(200 * 1024, 20 + i)));
        // These answers stall before their first byte, so the items write nothing and are still
        // unfinished when the big one fills the disk.
        server.SetFault("/" + others.back().fileName, {.kind = FaultKind::StallAfter, .bytes = 0});
    }
    // Declared before the batch, so the batch is destroyed first and has let go of its files when
    // the limit is lifted.
    DiskLimit limit(GetParam(), Dir());
    if (!limit.Active()) {
        GTEST_SKIP() << "cannot limit the disk here";
    }
    DownloadBatch batch(Dir(), Options());
    ASSERT_TRUE(batch.AddContent(bigItem));
    for (const DownloadItem& other : others) {
        ASSERT_TRUE(batch.AddContent(other));
    }
    batch.Send();
    ASSERT_TRUE(RunToEnd(batch));

    EXPECT_EQ(batch.GetResult(), Result::DiskError);
    EXPECT_EQ(batch.ItemFailure(0), DownloadFailure::Disk);
    // A full disk is not retried, unlike server faults with their four attempts: 256 KiB cannot
    // fit in 64 KiB however often it is fetched.
    EXPECT_EQ(batch.ItemAttempts(0), 1);
    EXPECT_EQ(server.Requests("/" + bigItem.fileName).size(), 1u);
    for (size_t i = 1; i < batch.Count(); ++i) {
        // One disk failure ends the whole batch, so the stalled items are cancelled instead of
        // being waited for.
        EXPECT_EQ(batch.ItemFailure(i), DownloadFailure::Cancelled);
    }
    EXPECT_FALSE(Exists(PathOf(bigItem.fileName)));
    // What did reach the disk is a true prefix, fit to resume from once there is room.
    if (Exists(PartOf(bigItem.fileName))) {
        const std::string part = TestSupport::ReadFile(PartOf(bigItem.fileName));
        EXPECT_LT(part.size(), big.size());
        EXPECT_EQ(part, big.substr(0, part.size()));
    }
    // The cancelled items log no disk error of their own; the one line belongs to the file that
    // failed.
    EXPECT_EQ(log.Count(LogType::Error, "failed (disk)"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Limits, DownloadDiskTest,
                         ::testing::Values(DiskLimit::Kind::Tmpfs, DiskLimit::Kind::FileSizeLimit),
                         [](const auto& param) {
                             return param.param == DiskLimit::Kind::Tmpfs ? "Tmpfs" : "FileSizeLimit";
                         });

}  // namespace
