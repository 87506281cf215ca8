#include "platform/crypto/md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Platform::Crypto::Md5;

std::string Hex(const Md5::Digest& digest) {
    return Md5::ToHex(digest);
}

// RFC 1321, appendix A.5.
TEST(Md5Test, MatchesTheReferenceSuite) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(Hex(Md5::Hash(text)), expected) << text;
    }
}

TEST(Md5Test, StreamingInAnyPiecesGivesTheOneShotDigest) {
    std::vector<uint8_t> data(100000);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    }
    Md5::Digest whole = Md5::Hash(data);
    for (size_t piece : {1u, 63u, 64u, 65u, 4096u, 99999u}) {
        Md5 md5;
        for (size_t at = 0; at < data.size(); at += piece) {
            md5.Update(std::span(data).subspan(at, std::min(piece, data.size() - at)));
        }
        EXPECT_EQ(md5.Final(), whole) << piece;
    }
}

TEST(Md5Test, FinalStartsAfresh) {
    Md5 md5;
    md5.Update(std::string_view("abc"));
    EXPECT_EQ(Hex(md5.Final()), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Hex(md5.Final()), "d41d8cd98f00b204e9800998ecf8427e");
    md5.Update(std::string_view("a"));
    EXPECT_EQ(Hex(md5.Final()), "0cc175b9c0f1b6a831c399e269772661");
}

}  // namespace
