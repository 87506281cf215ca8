// AesGcmPure against the published GCM test vectors and against OpenSSL's own AES-GCM on random inputs.
#include "compliance/aes_gcm_pure.h"
#include "support/bytes.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/exceptions.h"

namespace {

using Framework::AesGcmPure;
using TestSupport::Bytes;
using TestSupport::FromHex;

struct Vector {
    const char* name;
    const char* key;
    const char* plaintext;
    const char* aad;
    const char* iv;
    const char* ciphertext;
    const char* tag;
};

constexpr const char* kKey3 = "feffe9928665731c6d6a8f9467308308";
constexpr const char* kIv3 = "cafebabefacedbaddecaf888";
constexpr const char* kPlain3 =
    "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5"
    "aa"
    "0de657ba637b391aafd255";
// The same plaintext without its last four bytes, so the last block is partial.
constexpr const char* kPlain4 =
    "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5"
    "aa"
    "0de657ba637b39";
constexpr const char* kAad4 = "feedfacedeadbeeffeedfacedeadbeefabaddad2";

// The test cases of the GCM specification with 96-bit IVs: AES-128 cases 1 to 4, and the AES-192 and
// AES-256 cases with additional data and a partial last block.
const Vector kVectors[] = {
    {"case 1: nothing to encrypt", "00000000000000000000000000000000", "", "", "000000000000000000000000", "",
     "58e2fccefa7e3061367f1d57a4e7455a"},
    {"case 2: one zero block", "00000000000000000000000000000000", "00000000000000000000000000000000", "",
     "000000000000000000000000", "0388dace60b6a392f328c2b971b2fe78", "ab6e47d42cec13bdf53a67b21257bddf"},
    {"case 3: four whole blocks", kKey3, kPlain3, "", kIv3,
     "42831ec2217774244b7221b784d0d49ce3aa212f2c02a4e035c17e2329aca12e21d514b25466931c7d8f6a5aac84aa051ba30b3"
     "96a0a"
     "ac973d58e091473f5985",
     "4d5c2af327cd64a62cf35abd2ba6fab4"},
    {"case 4: additional data and a partial block", kKey3, kPlain4, kAad4, kIv3,
     "42831ec2217774244b7221b784d0d49ce3aa212f2c02a4e035c17e2329aca12e21d514b25466931c7d8f6a5aac84aa051ba30b3"
     "96a0a"
     "ac973d58e091",
     "5bc94fbc3221a5db94fae95ae7121a47"},
    {"case 10: AES-192", "feffe9928665731c6d6a8f9467308308feffe9928665731c", kPlain4, kAad4, kIv3,
     "3980ca0b3c00e841eb06fac4872a2757859e1ceaa6efd984628593b40ca1e19c7d773d00c144c525ac619d18c84a3f4718e2448"
     "b2fe3"
     "24d9ccda2710",
     "2519498e80f1478f37ba55bd6d27618c"},
    {"case 16: AES-256", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", kPlain4, kAad4,
     kIv3,
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6"
     "393ba"
     "7a0abcc9f662",
     "76fc6ece0f4e1768cddf8853bb2d551b"},
};

TEST(AesGcmPureTest, MatchesThePublishedTestVectors) {
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.name);
        const Bytes result =
            AesGcmPure::Encrypt(FromHex(v.key), FromHex(v.iv), FromHex(v.plaintext), FromHex(v.aad));
        Bytes expected = FromHex(v.ciphertext);
        const Bytes tag = FromHex(v.tag);
        expected.insert(expected.end(), tag.begin(), tag.end());
        EXPECT_EQ(result, expected);
    }
}

// OpenSSL's AES-128-GCM (its own implementation, with hardware multiplication where the processor has it)
// as the independent peer.
Bytes OpenSslGcm(const Bytes& key, const Bytes& iv, const Bytes& plaintext, const Bytes& aad) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            &EVP_CIPHER_CTX_free);
    Bytes out(plaintext.size() + 16);
    int written = 0;
    EXPECT_EQ(EVP_EncryptInit_ex(context.get(), EVP_aes_128_gcm(), nullptr, key.data(), iv.data()), 1);
    if (!aad.empty()) {
        EXPECT_EQ(
            EVP_EncryptUpdate(context.get(), nullptr, &written, aad.data(), static_cast<int>(aad.size())), 1);
    }
    if (!plaintext.empty()) {
        EXPECT_EQ(EVP_EncryptUpdate(context.get(), out.data(), &written, plaintext.data(),
                                    static_cast<int>(plaintext.size())),
                  1);
    }
    EXPECT_EQ(EVP_EncryptFinal_ex(context.get(), out.data() + plaintext.size(), &written), 1);
    EXPECT_EQ(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, 16, out.data() + plaintext.size()), 1);
    return out;
}

TEST(AesGcmPureTest, AgreesWithOpenSslOnRandomInputs) {
    std::mt19937 random(20240501);
    auto bytes = [&random](size_t count) {
        Bytes b(count);
        for (uint8_t& x : b) {
            x = static_cast<uint8_t>(random());
        }
        return b;
    };
    // Lengths around the block size and the keystream run, where off-by-one faults live.
    const size_t lengths[] = {0, 1, 15, 16, 17, 31, 32, 33, 255, 1023, 1024, 1025, 4099};
    for (size_t length : lengths) {
        for (size_t aadLength : {size_t{0}, size_t{1}, size_t{16}, size_t{29}}) {
            SCOPED_TRACE(std::to_string(length) + " bytes, " + std::to_string(aadLength) +
                         " of additional data");
            const Bytes key = bytes(16);
            const Bytes iv = bytes(12);
            const Bytes plaintext = bytes(length);
            const Bytes aad = bytes(aadLength);
            EXPECT_EQ(AesGcmPure::Encrypt(key, iv, plaintext, aad), OpenSslGcm(key, iv, plaintext, aad));
        }
    }
}

TEST(AesGcmPureTest, AnEmptyPlaintextGivesTheTagAloneAndADifferentTagPerAad) {
    const Bytes key(16, 7);
    const Bytes iv(12, 9);
    const Bytes alone = AesGcmPure::Encrypt(key, iv, Bytes{});
    ASSERT_EQ(alone.size(), AesGcmPure::TAG_SIZE);
    EXPECT_NE(AesGcmPure::Encrypt(key, iv, Bytes{}, Bytes{1}), alone)
        << "the additional data is authenticated";
}

TEST(AesGcmPureTest, RefusesBadArgumentsWithTheirMessages) {
    struct Case {
        size_t keySize;
        size_t ivSize;
        bool nullPlaintext;
        const char* message;
    };
    const Case cases[] = {
        {12, 12, false, "key must be 16/24/32 bytes"}, {0, 12, false, "key must be 16/24/32 bytes"},
        {33, 12, false, "key must be 16/24/32 bytes"}, {16, 16, false, "iv must be 12 bytes"},
        {16, 0, false, "iv must be 12 bytes"},         {16, 12, true, "plaintext is null"},
        {12, 12, true, "key must be 16/24/32 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Bytes key(c.keySize, 1);
        const Bytes iv(c.ivSize, 2);
        try {
            if (c.nullPlaintext) {
                AesGcmPure::Encrypt(key, iv, nullptr);
            } else {
                AesGcmPure::Encrypt(key, iv, Bytes(5));
            }
            ADD_FAILURE() << "no error";
        } catch (const System::ArgumentException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

}  // namespace
