/*
 * Checks on one thread how a pool of three buffers counts its loans, refuses a fourth, reuses
 * memory and decides when to call its wake function. A loan ends when its Buffer is destroyed or
 * overwritten, so the tests steer the pool through the lifetime of local variables.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/bundles/download_buffer_pool.h"

namespace {

using Platform::Bundles::DownloadBufferPool;

constexpr size_t RESERVE = 4096;

class DownloadBufferPoolTest : public ::testing::Test {
  protected:
    // The wake function runs inside the return of a buffer, here on the test's own thread, so a
    // plain int can count it.
    DownloadBufferPool pool{3, RESERVE, [this] { ++wakes; }};
    int wakes = 0;
};

TEST_F(DownloadBufferPoolTest, LendsUpToItsCapacityAndWakesOnceAfterARefusal) {
    std::vector<DownloadBufferPool::Buffer> loans;
    for (int i = 0; i < 3; ++i) {
        auto buffer = pool.TryAcquire();
        ASSERT_TRUE(buffer.has_value());
        loans.push_back(std::move(*buffer));
    }
    EXPECT_EQ(pool.OnLoan(), 3u);
    // A moved-from buffer is no loan of its own.
    EXPECT_EQ(wakes, 0);

    EXPECT_FALSE(pool.TryAcquire().has_value());
    loans.pop_back();
    EXPECT_EQ(wakes, 1);
    loans.pop_back();
    // The refusal earned a single wake, which the first return used up.
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(pool.OnLoan(), 1u);
}

TEST_F(DownloadBufferPoolTest, AskedWakeComesWithTheNextReturnOnly) {
    std::optional<DownloadBufferPool::Buffer> a = pool.TryAcquire();
    std::optional<DownloadBufferPool::Buffer> b = pool.TryAcquire();
    pool.WakeOnReturn(true);
    // Withdraws the request just made, so the return of the first buffer stays silent.
    pool.WakeOnReturn(false);
    a.reset();
    EXPECT_EQ(wakes, 0);
    pool.WakeOnReturn(true);
    b.reset();
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(pool.OnLoan(), 0u);
}

TEST_F(DownloadBufferPoolTest, BuffersComeBackEmptyWithTheirMemory) {
    const uint8_t* data = nullptr;
    {
        auto buffer = pool.TryAcquire();
        ASSERT_TRUE(buffer.has_value());
        EXPECT_GE(buffer->Bytes().capacity(), RESERVE);
        buffer->Bytes().assign(100, 7);
        // Kept past the loan only to compare addresses; it is not read through.
        data = buffer->Bytes().data();
    }
    auto again = pool.TryAcquire();
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->Bytes().empty());
    EXPECT_EQ(again->Bytes().data(), data);

    // Moving a loan into another returns the one it replaces.
    auto other = pool.TryAcquire();
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(pool.OnLoan(), 2u);
    *again = std::move(*other);
    EXPECT_EQ(pool.OnLoan(), 1u);
}

}  // namespace
