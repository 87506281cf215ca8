#include "platform/crypto/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"

namespace {

using Platform::Crypto::Base64;

// RFC 4648, section 10.
TEST(Base64Test, EncodesAndDecodesTheRfcVectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64::Encode(TestSupport::BytesOf(plain)), encoded);
        EXPECT_EQ(Base64::Decode(encoded), TestSupport::BytesOf(plain)) << encoded;
    }
}

TEST(Base64Test, RoundTripsEveryByteValue) {
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) {
        all[i] = static_cast<uint8_t>(i);
    }
    EXPECT_EQ(Base64::Decode(Base64::Encode(all)), all);
}

TEST(Base64Test, SkipsWhiteSpaceOfWrappedText) {
    EXPECT_EQ(Base64::Decode(" Zm9v\r\n YmFy\t"), TestSupport::BytesOf("foobar"));
    EXPECT_EQ(Base64::Decode("Zm9vYg==\n"), TestSupport::BytesOf("foob"));
}

TEST(Base64Test, RejectsMalformedText) {
    for (const char* text :
         {"Zg", "Zg=", "Z===", "Zm9v!mFy", "Zg==Zg==", "Zm=v", "=Zm9", "Zm9vYmFy=", "Zm9-", "Zm9_"}) {
        EXPECT_FALSE(Base64::Decode(text).has_value()) << text;
    }
}

// The URL-safe form swaps exactly the two characters of the alphabet that URLs reserve and drops the
// padding; bytes chosen so that both swapped characters and every padding length occur.
TEST(Base64Test, UrlFormSwapsTheTwoReservedCharactersAndDropsPadding) {
    const std::pair<std::vector<uint8_t>, const char*> cases[] = {
        {{}, ""},
        {{0xfb}, "-w"},
        {{0xfb, 0xff}, "-_8"},
        {{0xfb, 0xff, 0xbf}, "-_-_"},
        {{0x3e, 0x3f, 0xfe, 0x00}, "Pj_-AA"},
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(Base64::EncodeUrl(bytes), expected);
        std::string standard = Base64::Encode(bytes);
        EXPECT_EQ(standard.find_first_of("-_"), std::string::npos) << standard;
    }
}

}  // namespace
