/*
 * Checks an MD5 digest that is built up in steps against the digest of the whole content computed
 * at once. A hasher first reads back a prefix of the file through a descriptor, then takes the
 * remaining bytes from memory in pieces, and gives the digest last. The tests expect 0 from a step
 * that succeeds and an errno value from a read-back that fails.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stop_token>
#include <string>

#include "platform/bundles/download_test_support.h"
#include "platform/bundles/file_hasher.h"
#include "support/temp_dir.h"

namespace {

using Platform::Bundles::FileHasher;

// Cases sit one byte below, at and one byte above this size, where a loop reading in blocks of it
// would slip.
constexpr size_t READ = 256 * 1024;

// Owns the descriptor for one scope. Copying is deleted because two owners would close the same
// descriptor twice. A failed open leaves -1, which the destructor skips.
class ReadOnly {
  public:
    explicit ReadOnly(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadOnly() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;
    int Fd() const { return fd_; }

  private:
    int fd_;
};

struct HashCase {
    size_t size;
    // Bytes read back from the file first (a resumed prefix); the rest is added in pieces.
    size_t prefix;
    // Must not be 0, or the loop over the pieces would never advance; cases without pieces still
    // pass 1.
    size_t piece;
};

class FileHasherTest : public ::testing::TestWithParam<HashCase> {};

TEST_P(FileHasherTest, PrefixReadBackThenPiecesGiveTheWholeFilesDigest) {
    const HashCase c = GetParam();
    TestSupport::TempDir temp;
    const auto path = temp.Path() / "file.part";
    const std::string content = DownloadTest::Content(c.size, static_cast<uint32_t>(c.size + c.prefix));
    TestSupport::WriteFile(path, content);
    const ReadOnly file(path);
    ASSERT_GE(file.Fd(), 0);

    FileHasher hasher;
    ASSERT_EQ(hasher.AddPrefix(file.Fd(), static_cast<int64_t>(c.prefix)), 0);
    for (size_t at = c.prefix; at < c.size; at += c.piece) {
        // The last piece is cut to what is left: 3 * READ + 17 bytes after a prefix of 2 * READ +
        // 5 leave 262156, which is 262 pieces of 1000 and one of 156.
        const size_t end = std::min(c.size, at + c.piece);
        const auto* bytes = reinterpret_cast<const uint8_t*>(content.data());
        ASSERT_EQ(hasher.Add(std::span(bytes + at, end - at)), 0);
    }
    Platform::Crypto::Md5::Digest digest{};
    ASSERT_EQ(hasher.Final(digest), 0);
    EXPECT_EQ(Platform::Crypto::Md5::ToHex(digest), DownloadTest::Md5Hex(content));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileHasherTest,
                         ::testing::Values(HashCase{0, 0, 1}, HashCase{1, 0, 1}, HashCase{1, 1, 1},
                                           HashCase{READ - 1, READ - 1, 1}, HashCase{READ, READ, 1},
                                           HashCase{READ + 1, READ + 1, 1},
                                           // Resumed: the prefix spans several reads, the rest is pieces.
                                           HashCase{3 * READ + 17, 2 * READ + 5, 1000},
                                           HashCase{3 * READ + 17, 0, 16384}));

TEST(FileHasherFailTest, AFileShorterThanItsPrefixIsAnErrorNotADigest) {
    TestSupport::TempDir temp;
    const auto path = temp.Path() / "file.part";
    // Cut behind the writer's back: shorter than the prefix it claims.
    TestSupport::WriteFile(path, DownloadTest::Content(1000));
    const ReadOnly file(path);
    FileHasher hasher;
    // Reading at the end of a file yields 0 bytes and no errno, so EIO has to come from the hasher
    // noticing the shortfall.
    EXPECT_EQ(hasher.AddPrefix(file.Fd(), 3 * READ), EIO);
}

TEST(FileHasherFailTest, AnUnreadableDescriptorGivesItsErrno) {
    FileHasher hasher;
    EXPECT_EQ(hasher.AddPrefix(-1, 10), EBADF);
}

TEST(FileHasherFailTest, StopEndsTheReadBackEarly) {
    TestSupport::TempDir temp;
    const auto path = temp.Path() / "file.part";
    TestSupport::WriteFile(path, DownloadTest::Content(4 * READ));
    const ReadOnly file(path);
    std::stop_source stop;
    // Requested before the read-back starts, so the result does not depend on timing.
    stop.request_stop();
    FileHasher hasher;
    // A stopped read-back returns 0 just like a finished one, so a caller has to ask its own token
    // which of the two happened.
    EXPECT_EQ(hasher.AddPrefix(file.Fd(), 4 * READ, stop.get_token()), 0);
    Platform::Crypto::Md5::Digest digest{};
    ASSERT_EQ(hasher.Final(digest), 0);
    // Nothing was read: the digest is the empty input's.
    EXPECT_EQ(Platform::Crypto::Md5::ToHex(digest), DownloadTest::Md5Hex(""));
}

}  // namespace
