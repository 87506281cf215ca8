#include "platform/crypto/aes_cbc_context.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/crypto/aes_cbc.h"
#include "platform/crypto/crypto_exception.h"
#include "support/bytes.h"
#include "support/temp_dir.h"

namespace {

using TestSupport::Pattern;

using Platform::Crypto::AesCbc;
using Platform::Crypto::AesCbcContext;
using Platform::Crypto::CryptoException;
using TestSupport::Bytes;
using TestSupport::FromHex;

std::string ToHex(const Bytes& bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : bytes) {
        hex += DIGITS[b >> 4];
        hex += DIGITS[b & 15];
    }
    return hex;
}

// Encrypts a copy in place, as a caller with room for the padding does.
Bytes Encrypt(AesCbcContext& context, const Bytes& plaintext) {
    Bytes buffer = plaintext;
    buffer.resize(AesCbc::CiphertextSize(plaintext.size()));
    buffer.resize(context.EncryptInPlace(buffer, plaintext.size()));
    return buffer;
}

Bytes Decrypt(AesCbcContext& context, Bytes ciphertext) {
    ciphertext.resize(context.DecryptInPlace(ciphertext));
    return ciphertext;
}

const Bytes kContextIv = TestSupport::BytesOf("1234567890123456");

// SP 800-38A, F.2: the four blocks of every key size, then one block of PKCS#7 padding; each run twice
// through the same context, which must start the chaining afresh every time.
TEST(AesCbcContextTest, MatchesPublishedVectorsMessageAfterMessage) {
    const std::pair<const char*, const char*> cases[] = {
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
    const Bytes plaintext = FromHex(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52ef"
        "f69f2445df4f9b17ad2b417be66c3710");
    for (const auto& [key, expected] : cases) {
        SCOPED_TRACE(key);
        AesCbcContext context(FromHex(key), FromHex("000102030405060708090a0b0c0d0e0f"));
        for (int run = 0; run < 2; ++run) {
            const Bytes ciphertext = Encrypt(context, plaintext);
            ASSERT_EQ(ciphertext.size(), 80u);
            EXPECT_EQ(ToHex(Bytes(ciphertext.begin(), ciphertext.begin() + 64)), expected);
            EXPECT_EQ(Decrypt(context, ciphertext), plaintext);
        }
    }
}

// The contexts kept from one message to the next give what a fresh cipher gives, whatever came before:
// other lengths, and a decryption that failed on its padding.
TEST(AesCbcContextTest, EveryMessageIsTheOneAFreshCipherGives) {
    const Bytes key = TestSupport::BytesOf("0123456789abcdef");
    AesCbcContext context(key, kContextIv);
    const AesCbc fresh(key, kContextIv);
    Bytes broken = fresh.Encrypt(Pattern(20, 1));
    broken[15] ^= 0x20;
    for (size_t size : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 1000u, 65536u, 5u}) {
        SCOPED_TRACE(size);
        const Bytes plaintext = Pattern(size, static_cast<uint8_t>(size));
        const Bytes ciphertext = Encrypt(context, plaintext);
        EXPECT_EQ(ciphertext, fresh.Encrypt(plaintext));
        EXPECT_EQ(Decrypt(context, fresh.Encrypt(plaintext)), plaintext);
        EXPECT_THROW(Decrypt(context, broken), CryptoException);
    }
}

TEST(AesCbcContextTest, RefusesBadKeysBadLengthsAndTooLittleRoom) {
    for (size_t size : {0u, 15u, 17u, 33u}) {
        EXPECT_THROW(AesCbcContext(Bytes(size, 1), kContextIv), CryptoException) << size;
    }
    EXPECT_THROW(AesCbcContext(Bytes(16, 1), Bytes(15, 1)), CryptoException);
    AesCbcContext context(Bytes(16, 1), kContextIv);
    Bytes exact(16, 7);
    EXPECT_THROW(context.EncryptInPlace(exact, 16), CryptoException) << "16 bytes need 32 of room";
    for (size_t size : {0u, 1u, 15u, 17u}) {
        Bytes ciphertext(size, 0);
        EXPECT_THROW(context.DecryptInPlace(ciphertext), CryptoException) << size;
    }
    // Still usable afterwards.
    EXPECT_EQ(Decrypt(context, Encrypt(context, TestSupport::BytesOf("after"))),
              TestSupport::BytesOf("after"));
}

// The peer is not this code: the openssl command line reads a stream of messages made by one context.
TEST(AesCbcContextTest, InteroperatesWithTheOpensslCommandLine) {
    TestSupport::TempDir dir;
    const std::string key = "0123456789abcdef0123456789abcdef";
    AesCbcContext context(TestSupport::BytesOf(key), kContextIv);
    for (size_t size : {3u, 48u, 4099u}) {
        SCOPED_TRACE(size);
        const Bytes plaintext = Pattern(size, 9);
        const Bytes ciphertext = Encrypt(context, plaintext);
        TestSupport::WriteFile(dir / "ours.bin", std::string(ciphertext.begin(), ciphertext.end()));
        const std::string command = "openssl enc -d -aes-256-cbc -K " + ToHex(TestSupport::BytesOf(key)) +
                                    " -iv " + ToHex(kContextIv) + " -in '" + (dir / "ours.bin").string() +
                                    "' -out '" + (dir / "ours.txt").string() + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(TestSupport::ReadFile(dir / "ours.txt"), std::string(plaintext.begin(), plaintext.end()));
    }
}

}  // namespace
