#include "platform/crypto/aes_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/crypto/crypto_exception.h"
#include "support/bytes.h"

namespace {

using Platform::Crypto::AesBlock;
using Platform::Crypto::CryptoException;
using TestSupport::Bytes;
using TestSupport::FromHex;

// FIPS-197, appendix C: one block under each key size.
TEST(AesBlockTest, MatchesTheStandardsExampleVectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    const Bytes plaintext = FromHex("00112233445566778899aabbccddeeff");
    for (const auto& [key, expected] : cases) {
        SCOPED_TRACE(key);
        AesBlock aes(FromHex(key));
        Bytes out(16);
        aes.Encrypt(plaintext, out);
        EXPECT_EQ(out, FromHex(expected));
        aes.Decrypt(out, out);
        EXPECT_EQ(out, plaintext);
    }
}

TEST(AesBlockTest, TransformsRunsOfBlocksIndependently) {
    AesBlock aes(FromHex("000102030405060708090a0b0c0d0e0f"));
    Bytes twice = FromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
    aes.Encrypt(twice, twice);
    EXPECT_EQ(Bytes(twice.begin(), twice.begin() + 16), Bytes(twice.begin() + 16, twice.end()));
    EXPECT_EQ(Bytes(twice.begin(), twice.begin() + 16), FromHex("69c4e0d86a7b0430d8cdb78070b4c55a"));
    // Repeated use of the same object keeps giving the same answer: no chaining state survives a call.
    Bytes again = FromHex("00112233445566778899aabbccddeeff");
    aes.Encrypt(again, again);
    EXPECT_EQ(again, FromHex("69c4e0d86a7b0430d8cdb78070b4c55a"));
}

TEST(AesBlockTest, RefusesBadKeysAndPartialBlocks) {
    for (size_t size : {0u, 8u, 15u, 17u, 33u}) {
        EXPECT_THROW(AesBlock(Bytes(size, 1)), CryptoException) << size;
    }
    AesBlock aes(Bytes(16, 1));
    Bytes in(15), out(15), block(16), wider(32);
    EXPECT_THROW(aes.Encrypt(in, out), CryptoException);
    EXPECT_THROW(aes.Encrypt(block, wider), CryptoException);
    EXPECT_THROW(aes.Decrypt(wider, block), CryptoException);
}

TEST(AesBlockTest, AnEncryptOnlyCipherEncryptsAlikeAndRefusesToDecrypt) {
    const Bytes key = FromHex("000102030405060708090a0b0c0d0e0f");
    AesBlock aes(key, AesBlock::Use::EncryptOnly);
    Bytes block = FromHex("00112233445566778899aabbccddeeff");
    aes.Encrypt(block, block);
    EXPECT_EQ(block, FromHex("69c4e0d86a7b0430d8cdb78070b4c55a"));
    EXPECT_THROW(aes.Decrypt(block, block), CryptoException);
    EXPECT_THROW(AesBlock(Bytes(20, 1), AesBlock::Use::EncryptOnly), CryptoException);
}

}  // namespace
