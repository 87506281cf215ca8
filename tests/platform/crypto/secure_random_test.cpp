/*
 * Checks random bytes through two entry points, one that returns a new vector and one that fills a
 * caller's span in place.
 */
#include "platform/crypto/secure_random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using Platform::Crypto::SecureRandom;

TEST(SecureRandomTest, FillsExactlyTheRequestedBytesWithFreshValues) {
    EXPECT_TRUE(SecureRandom::Bytes(0).empty());
    std::set<std::vector<uint8_t>> seen;
    for (int i = 0; i < 8; ++i) {
        std::vector<uint8_t> bytes = SecureRandom::Bytes(32);
        ASSERT_EQ(bytes.size(), 32u);
        seen.insert(bytes);
    }
    // 256 random bits repeating would mean the generator is not random at all.
    EXPECT_EQ(seen.size(), 8u);

    std::vector<uint8_t> buffer(4096, 0);
    // The last 96 of the 4096 zeroed bytes lie outside the span, so a write past its end would
    // show there.
    SecureRandom::Fill(std::span(buffer).subspan(0, 4000));
    EXPECT_TRUE(std::all_of(buffer.begin() + 4000, buffer.end(), [](uint8_t b) { return b == 0; }));
    std::set<uint8_t> values(buffer.begin(), buffer.begin() + 4000);
    EXPECT_GT(values.size(), 200u);
}

}  // namespace
