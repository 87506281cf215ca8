// Ed25519 keys and signatures: the published test vectors of RFC 8032, round trips, refusals of keys that
// are not Ed25519 keys, and both directions against the openssl command line.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crypto/base64.h"
#include "platform/crypto/ed25519_private_key.h"
#include "platform/crypto/ed25519_public_key.h"
#include "support/bytes.h"
#include "support/temp_dir.h"

namespace Ed25519Tests {

using Platform::Crypto::Base64;
using Platform::Crypto::Ed25519PrivateKey;
using Platform::Crypto::Ed25519PublicKey;
using TestSupport::Bytes;
using TestSupport::FromHex;
using TestSupport::ToHex;

struct Vector {
    const char* seed;
    const char* publicKey;
    const char* message;
    const char* signature;
};

// RFC 8032, section 7.1, tests 1 to 3.
const Vector kVectors[] = {
    {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
     "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f"
     "0"
     "595bbe24655141438e7a100b"},
    {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
     "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2ea"
     "e"
     "b4302aeeb00d291612bb0c00"},
    {"c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
     "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e"
     "9"
     "716ed28dc027beceea1ec40a"},
};

// The PKCS#8 form of a raw Ed25519 seed: a fixed 16-byte prefix, then the seed.
std::string PemOfSeed(const std::string& seedHex) {
    Bytes der = FromHex("302e020100300506032b657004220420");
    const Bytes seed = FromHex(seedHex);
    der.insert(der.end(), seed.begin(), seed.end());
    return "-----BEGIN PRIVATE KEY-----\n" + Base64::Encode(der) + "\n-----END PRIVATE KEY-----\n";
}

Ed25519PublicKey::Signature SignatureOf(const std::string& hex) {
    const Bytes bytes = FromHex(hex);
    Ed25519PublicKey::Signature signature{};
    std::copy(bytes.begin(), bytes.end(), signature.begin());
    return signature;
}

TEST(Ed25519Test, PublishedVectorsSignAndVerify) {
    for (const Vector& vector : kVectors) {
        SCOPED_TRACE(vector.publicKey);
        std::string error;
        const std::optional<Ed25519PrivateKey> key =
            Ed25519PrivateKey::FromPem(PemOfSeed(vector.seed), error);
        ASSERT_TRUE(key) << error;
        EXPECT_EQ(ToHex(key->PublicKey().Raw()), vector.publicKey);
        const Bytes message = FromHex(vector.message);
        const Ed25519PublicKey::Signature signature = key->Sign(message);
        EXPECT_EQ(ToHex(signature), vector.signature);
        const std::optional<Ed25519PublicKey> publicKey =
            Ed25519PublicKey::FromRaw(FromHex(vector.publicKey), error);
        ASSERT_TRUE(publicKey) << error;
        EXPECT_TRUE(publicKey->Verify(message, SignatureOf(vector.signature)));
    }
}

TEST(Ed25519Test, AChangedMessageSignatureOrKeyDoesNotVerify) {
    const Ed25519PrivateKey key = Ed25519PrivateKey::Generate();
    const Ed25519PrivateKey other = Ed25519PrivateKey::Generate();
    const std::string message = "versionlist bytes\n";
    const Ed25519PublicKey::Signature signature = key.Sign(message);
    EXPECT_TRUE(key.PublicKey().Verify(message, signature));
    EXPECT_FALSE(other.PublicKey().Verify(message, signature));
    EXPECT_FALSE(key.PublicKey().Verify(message + " ", signature));
    EXPECT_FALSE(key.PublicKey().Verify(message.substr(1), signature));
    for (size_t i = 0; i < signature.size(); ++i) {
        Ed25519PublicKey::Signature changed = signature;
        changed[i] ^= 0x01;
        EXPECT_FALSE(key.PublicKey().Verify(message, changed)) << "byte " << i;
    }
    // Text and PEM forms give back the same key.
    std::string error;
    EXPECT_EQ(Ed25519PublicKey::FromText(key.PublicKey().ToText(), error), key.PublicKey()) << error;
    EXPECT_EQ(Ed25519PublicKey::FromPem(key.PublicKey().ToPem(), error), key.PublicKey()) << error;
    const std::optional<Ed25519PrivateKey> again = Ed25519PrivateKey::FromPem(key.ToPem(), error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->PublicKey(), key.PublicKey());
    EXPECT_TRUE(key.PublicKey().Verify(message, again->Sign(message)));
}

TEST(Ed25519Test, TextsThatAreNoEd25519KeysAreRefusedWithTheReason) {
    struct Case {
        std::string text;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"not base64!", "not Base64"},
        {Base64::Encode(Bytes(31, 7)), "32 bytes, not 31"},
        {Base64::Encode(Bytes(33, 7)), "32 bytes, not 33"},
        {"", "32 bytes, not 0"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Ed25519PublicKey::FromText(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(
        Ed25519PublicKey::FromPem("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n", error));
    EXPECT_EQ(error, "not a PEM public key");
    EXPECT_FALSE(Ed25519PrivateKey::FromPem("garbage", error));
    EXPECT_EQ(error, "not an unencrypted PEM private key");
}

// The openssl command line as the independent implementation.
class Ed25519OpensslTest : public ::testing::Test {
  protected:
    int Openssl(const std::string& arguments) {
        const std::string command = "openssl " + arguments + " >" + Quoted(dir / "openssl.out") + " 2>&1";
        return std::system(command.c_str());
    }
    std::string Output() const { return TestSupport::ReadFile(dir / "openssl.out"); }
    static std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

    TestSupport::TempDir dir;
};

TEST_F(Ed25519OpensslTest, OpensslVerifiesOurSignaturesAndWeVerifyItsOnes) {
    const std::string message = "manifest.json|1578\n3eb16ef27daa7c326b02b45dfb49c79b.u|25543\n";
    TestSupport::WriteFile(dir / "list.txt", message);

    // Ours, checked by openssl: the private key file, the public PEM and the raw signature are what it takes.
    const Ed25519PrivateKey ours = Ed25519PrivateKey::Generate();
    TestSupport::WriteFile(dir / "ours.pem", ours.ToPem());
    TestSupport::WriteFile(dir / "ours.pub", ours.PublicKey().ToPem());
    const Ed25519PublicKey::Signature signature = ours.Sign(message);
    TestSupport::WriteFile(dir / "ours.sig", std::string(signature.begin(), signature.end()));
    ASSERT_EQ(Openssl("pkeyutl -verify -pubin -inkey " + Quoted(dir / "ours.pub") + " -rawin -in " +
                      Quoted(dir / "list.txt") + " -sigfile " + Quoted(dir / "ours.sig")),
              0)
        << Output();
    EXPECT_NE(Output().find("Signature Verified Successfully"), std::string::npos);
    ASSERT_EQ(
        Openssl("pkey -in " + Quoted(dir / "ours.pem") + " -pubout -out " + Quoted(dir / "derived.pub")), 0);
    EXPECT_EQ(TestSupport::ReadFile(dir / "derived.pub"), ours.PublicKey().ToPem());

    // Theirs, checked by us: a key and a signature made by openssl alone.
    ASSERT_EQ(Openssl("genpkey -algorithm ed25519 -out " + Quoted(dir / "theirs.pem")), 0) << Output();
    ASSERT_EQ(Openssl("pkeyutl -sign -inkey " + Quoted(dir / "theirs.pem") + " -rawin -in " +
                      Quoted(dir / "list.txt") + " -out " + Quoted(dir / "theirs.sig")),
              0)
        << Output();
    std::string error;
    const std::optional<Ed25519PrivateKey> theirs =
        Ed25519PrivateKey::FromPem(TestSupport::ReadFile(dir / "theirs.pem"), error);
    ASSERT_TRUE(theirs) << error;
    const std::string theirSignature = TestSupport::ReadFile(dir / "theirs.sig");
    ASSERT_EQ(theirSignature.size(), Ed25519PublicKey::SIGNATURE_BYTES);
    Ed25519PublicKey::Signature parsed{};
    std::copy(theirSignature.begin(), theirSignature.end(), parsed.begin());
    EXPECT_TRUE(theirs->PublicKey().Verify(message, parsed));
    EXPECT_FALSE(ours.PublicKey().Verify(message, parsed));
    // Ed25519 signatures are deterministic: ours with their key is theirs.
    EXPECT_EQ(theirs->Sign(message), parsed);
}

TEST_F(Ed25519OpensslTest, KeysOfOtherAlgorithmsAndEncryptedKeysAreRefused) {
    struct Case {
        std::string generate;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"genpkey -algorithm ed448", "another algorithm (ED448)"},
        {"genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256", "another algorithm (EC)"},
        {"genpkey -algorithm ed25519 -aes-128-cbc -pass pass:secret", "not an unencrypted PEM private key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.generate);
        ASSERT_EQ(Openssl(c.generate + " -out " + Quoted(dir / "other.pem")), 0) << Output();
        std::string error;
        EXPECT_FALSE(Ed25519PrivateKey::FromPem(TestSupport::ReadFile(dir / "other.pem"), error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        if (c.generate.find("pass:") == std::string::npos) {
            ASSERT_EQ(Openssl("pkey -in " + Quoted(dir / "other.pem") + " -pubout -out " +
                              Quoted(dir / "other.pub")),
                      0);
            EXPECT_FALSE(Ed25519PublicKey::FromPem(TestSupport::ReadFile(dir / "other.pub"), error));
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}

}  // namespace Ed25519Tests
