#include "platform/crypto/aes_cbc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/crypto/crypto_exception.h"
#include "support/bytes.h"
#include "support/temp_dir.h"

namespace {

using TestSupport::Pattern;

using Platform::Crypto::AesCbc;
using Platform::Crypto::CryptoException;
using TestSupport::Bytes;
using TestSupport::FromHex;
using TestSupport::ToHex;

// Runs the openssl command line; its diagnostics go to a file so a failure can show them.
int RunOpenSsl(const TestSupport::TempDir& dir, const std::string& arguments) {
    std::string command = "openssl " + arguments + " 2>'" + (dir / "openssl.err").string() + "'";
    return std::system(command.c_str());
}

const Bytes IV = TestSupport::BytesOf("1234567890123456");

// SP 800-38A, F.2: CBC-AES128/192/256 with the same plaintext and IV; PKCS#7 adds one block of padding
// after the four test blocks.
struct KnownAnswer {
    const char* key;
    const char* firstFourBlocks;
};

const char* const SP800_PLAINTEXT =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52ef"
    "f69f2445df4f9b17ad2b417be66c3710";
const char* const SP800_IV = "000102030405060708090a0b0c0d0e0f";

TEST(AesCbcTest, MatchesPublishedVectorsForEveryKeySize) {
    const KnownAnswer cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c",
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b273bed6b8e3c1743b7116e69e22229516"
         "3ff1caa1681fac09120eca307586e1a7"},
        {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
         "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a571b242012fb7ae07fa9baac3df102e0"
         "08b0e27988598881d920a9e64f5615cd"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d39f23369a9d9bacfa530e26304231461"
         "b2eb05e2c39be9fcda6c19078c6a9d1b"},
    };
    for (const KnownAnswer& c : cases) {
        SCOPED_TRACE(c.key);
        AesCbc aes(FromHex(c.key), FromHex(SP800_IV));
        Bytes ciphertext = aes.Encrypt(FromHex(SP800_PLAINTEXT));
        ASSERT_EQ(ciphertext.size(), 80u);
        EXPECT_EQ(ToHex(Bytes(ciphertext.begin(), ciphertext.begin() + 64)), c.firstFourBlocks);
        EXPECT_EQ(ToHex(aes.Decrypt(ciphertext)), SP800_PLAINTEXT);
    }
}

TEST(AesCbcTest, CiphertextIsAlwaysPaddedToTheNextWholeBlock) {
    AesCbc aes(TestSupport::BytesOf("0123456789abcdef"), IV);
    for (size_t size : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 1000u}) {
        SCOPED_TRACE(size);
        Bytes plaintext = Pattern(size, 7);
        Bytes ciphertext = aes.Encrypt(plaintext);
        EXPECT_EQ(ciphertext.size(), 16 * (size / 16 + 1));
        EXPECT_EQ(ciphertext.size(), AesCbc::CiphertextSize(size));
        EXPECT_EQ(aes.Decrypt(ciphertext), plaintext);
    }
}

TEST(AesCbcTest, EveryMessageStartsFromTheSameIv) {
    AesCbc aes(TestSupport::BytesOf("0123456789abcdef"), IV);
    Bytes message = Pattern(40, 3);
    EXPECT_EQ(aes.Encrypt(message), aes.Encrypt(message));
}

TEST(AesCbcTest, RefusesKeysAndIvsOfTheWrongLength) {
    for (size_t size : {0u, 15u, 17u, 23u, 31u, 33u}) {
        EXPECT_THROW(AesCbc(Bytes(size, 1), IV), CryptoException) << size;
    }
    for (size_t size : {0u, 15u, 17u}) {
        EXPECT_THROW(AesCbc(Bytes(16, 1), Bytes(size, 1)), CryptoException) << size;
    }
}

TEST(AesCbcTest, RejectsCiphertextsThatAreNotWholeBlocksOrBadlyPadded) {
    AesCbc aes(TestSupport::BytesOf("0123456789abcdef"), IV);
    Bytes good = aes.Encrypt(TestSupport::BytesOf("hello"));
    Bytes truncated(good.begin(), good.end() - 1);
    // Flipping the IV-side of the last block changes the padding bytes the decryption sees.
    Bytes twoBlocks = aes.Encrypt(Pattern(20, 1));
    twoBlocks[15] ^= 0x20;
    const Bytes cases[] = {{}, truncated, Bytes(17, 0), twoBlocks};
    for (const Bytes& ciphertext : cases) {
        EXPECT_THROW(aes.Decrypt(ciphertext), CryptoException) << ToHex(ciphertext);
    }
    AesCbc otherKey(TestSupport::BytesOf("fedcba9876543210"), IV);
    EXPECT_THROW(otherKey.Decrypt(good), CryptoException);
}

// The server side is not this code: the openssl command line must read what we write and the reverse.
TEST(AesCbcTest, InteroperatesWithTheOpensslCommandLine) {
    TestSupport::TempDir dir;
    const std::pair<const char*, std::string> ciphers[] = {
        {"aes-128-cbc", "0123456789abcdef"},
        {"aes-192-cbc", "0123456789abcdef01234567"},
        {"aes-256-cbc", "0123456789abcdef0123456789abcdef"},
    };
    std::string ivHex = ToHex(IV);
    for (const auto& [cipher, key] : ciphers) {
        SCOPED_TRACE(cipher);
        AesCbc aes(TestSupport::BytesOf(key), IV);
        std::string keyHex = ToHex(TestSupport::BytesOf(key));
        std::string flags = std::string(cipher) + " -K " + keyHex + " -iv " + ivHex;
        std::string plaintext = "a message body of some length, not a whole block";

        TestSupport::WriteFile(dir / "ours.bin",
                               TestSupport::TextOf(aes.Encrypt(TestSupport::BytesOf(plaintext))));
        ASSERT_EQ(RunOpenSsl(dir, "enc -d -" + flags + " -in '" + (dir / "ours.bin").string() + "' -out '" +
                                      (dir / "ours.txt").string() + "'"),
                  0)
            << TestSupport::ReadFile(dir / "openssl.err");
        EXPECT_EQ(TestSupport::ReadFile(dir / "ours.txt"), plaintext);

        TestSupport::WriteFile(dir / "theirs.txt", plaintext);
        ASSERT_EQ(RunOpenSsl(dir, "enc -" + flags + " -in '" + (dir / "theirs.txt").string() + "' -out '" +
                                      (dir / "theirs.bin").string() + "'"),
                  0)
            << TestSupport::ReadFile(dir / "openssl.err");
        EXPECT_EQ(aes.Decrypt(TestSupport::BytesOf(TestSupport::ReadFile(dir / "theirs.bin"))),
                  TestSupport::BytesOf(plaintext));
    }
}

}  // namespace
