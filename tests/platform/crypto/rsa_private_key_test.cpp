#include "platform/crypto/rsa_private_key.h"

#include <gtest/gtest.h>
#include <openssl/opensslv.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/crypto/crypto_exception.h"
#include "support/bytes.h"
#include "support/temp_dir.h"

namespace {

using Platform::Crypto::CryptoException;
using Platform::Crypto::RsaPrivateKey;
using TestSupport::Bytes;

std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// One key made by the openssl command line serves the suite: generating it is the slow part.
class RsaPrivateKeyTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TestSupport::TempDir>();
        ASSERT_EQ(Run("genrsa -out " + Quoted(Path("k.pem")) + " 2048"), 0) << Errors();
        ASSERT_EQ(Run("rsa -in " + Quoted(Path("k.pem")) + " -pubout -out " + Quoted(Path("k.pub"))), 0)
            << Errors();
    }
    static void TearDownTestSuite() { dir_.reset(); }

    static std::filesystem::path Path(const std::string& name) { return *dir_ / name; }
    static int Run(const std::string& arguments) {
        std::string command = "openssl " + arguments + " 2>" + Quoted(Path("openssl.err"));
        return std::system(command.c_str());
    }
    static std::string Errors() { return TestSupport::ReadFile(Path("openssl.err")); }

    // Encrypts `plaintext` with the command line and the public key, in the given padding mode.
    static Bytes CliEncrypt(const std::string& plaintext, const std::string& padding) {
        TestSupport::WriteFile(Path("plain.txt"), plaintext);
        int rc = Run("pkeyutl -encrypt -pubin -inkey " + Quoted(Path("k.pub")) +
                     " -pkeyopt rsa_padding_mode:" + padding + " -in " + Quoted(Path("plain.txt")) +
                     " -out " + Quoted(Path("cipher.bin")));
        EXPECT_EQ(rc, 0) << Errors();
        return TestSupport::BytesOf(TestSupport::ReadFile(Path("cipher.bin")));
    }

    static RsaPrivateKey CliKey() { return RsaPrivateKey::FromPem(TestSupport::ReadFile(Path("k.pem"))); }

    static inline std::unique_ptr<TestSupport::TempDir> dir_;
};

TEST_F(RsaPrivateKeyTest, XmlFormOfACommandLineKeyDecryptsWhatTheCommandLineEncrypts) {
    std::string xml = CliKey().ToXml();
    EXPECT_EQ(xml.size(), 1679u);
    EXPECT_EQ(xml.rfind("<RSAKeyValue><Modulus>", 0), 0u);
    EXPECT_NE(xml.find("<Exponent>AQAB</Exponent>"), std::string::npos);

    RsaPrivateKey key = RsaPrivateKey::FromXml(xml);
    EXPECT_EQ(key.Bits(), 2048);
    EXPECT_EQ(key.SizeBytes(), 256);
    EXPECT_EQ(key.PublicKeyPem(), TestSupport::ReadFile(Path("k.pub")));
    for (const std::string& secret :
         {std::string("0123456789abcdef"), std::string(32, 'k'), std::string("x")}) {
        Bytes ciphertext = CliEncrypt(secret, "pkcs1");
        ASSERT_EQ(ciphertext.size(), 256u);
        EXPECT_EQ(key.DecryptPkcs1(ciphertext), TestSupport::BytesOf(secret));
    }
}

TEST_F(RsaPrivateKeyTest, XmlToleratesLayoutAndLeadingZeros) {
    std::string xml = CliKey().ToXml();
    // Pretty-printed, with the Base64 wrapped, and the exponent written with a leading zero byte.
    std::string pretty;
    for (char c : xml) {
        pretty += c;
        if (c == '>') {
            pretty += "\n  ";
        }
    }
    size_t exponent = pretty.find("AQAB");
    pretty.replace(exponent, 4, "AAEAAQ==");
    size_t modulus = pretty.find("<Modulus>\n  ") + 12;
    pretty.insert(modulus + 40, "\r\n");
    RsaPrivateKey key = RsaPrivateKey::FromXml(pretty);
    EXPECT_EQ(key.ToXml(), xml);
}

TEST_F(RsaPrivateKeyTest, MalformedXmlIsRefusedWithoutEchoingKeyMaterial) {
    std::string xml = CliKey().ToXml();
    auto element = [&](const std::string& name) {
        size_t start = xml.find("<" + name + ">") + name.size() + 2;
        return xml.substr(start, xml.find("</" + name + ">") - start);
    };
    auto replaced = [&](const std::string& name, const std::string& value) {
        std::string copy = xml;
        size_t start = copy.find("<" + name + ">") + name.size() + 2;
        copy.replace(start, element(name).size(), value);
        return copy;
    };
    auto without = [&](const std::string& name) {
        std::string copy = xml;
        std::string whole = "<" + name + ">" + element(name) + "</" + name + ">";
        copy.erase(copy.find(whole), whole.size());
        return copy;
    };
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not xml", "not a key at all"},
        {"no D", without("D")},
        {"no InverseQ", without("InverseQ")},
        {"empty P", replaced("P", "")},
        {"P not Base64", replaced("P", "!!!!" + element("P").substr(4))},
        {"P swapped for Q", replaced("P", element("Q"))},
        {"D of another size", replaced("D", element("P"))},
        {"modulus changed", replaced("Modulus", element("Modulus").substr(0, 100) +
                                                    (element("Modulus")[100] == 'A' ? "B" : "A") +
                                                    element("Modulus").substr(101))},
        {"repeated DP", xml + "<DP>" + element("DP") + "</DP>"},
        {"unclosed Exponent", xml.substr(0, xml.find("</Exponent>"))},
    };
    for (const auto& [label, text] : cases) {
        SCOPED_TRACE(label);
        try {
            RsaPrivateKey::FromXml(text);
            ADD_FAILURE() << "accepted";
        } catch (const CryptoException& e) {
            std::string message = e.what();
            for (const char* name : {"Modulus", "P", "Q", "DP", "DQ", "InverseQ", "D"}) {
                EXPECT_EQ(message.find(element(name).substr(0, 12)), std::string::npos) << message;
            }
        }
    }
}

TEST_F(RsaPrivateKeyTest, KeysShorterThan2048BitsAreRefused) {
    ASSERT_EQ(Run("genrsa -out " + Quoted(Path("short.pem")) + " 1024"), 0) << Errors();
    EXPECT_THROW(RsaPrivateKey::FromPem(TestSupport::ReadFile(Path("short.pem"))), CryptoException);
    EXPECT_THROW(RsaPrivateKey::Generate(1024), CryptoException);
    EXPECT_THROW(RsaPrivateKey::FromPem("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"),
                 CryptoException);
}

TEST_F(RsaPrivateKeyTest, CiphertextsThatAreNotPkcs1ForThisKeyDoNotDecrypt) {
    RsaPrivateKey key = CliKey();
    Bytes good = CliEncrypt("0123456789abcdef", "pkcs1");
    EXPECT_THROW(key.DecryptPkcs1(Bytes(good.begin(), good.end() - 1)), CryptoException);
    EXPECT_THROW(key.DecryptPkcs1(Bytes()), CryptoException);
    Bytes longer = good;
    longer.push_back(0);
    EXPECT_THROW(key.DecryptPkcs1(longer), CryptoException);
#if OPENSSL_VERSION_NUMBER < 0x30200000L
    // Before implicit rejection, OpenSSL reports a padding failure; later versions answer with a
    // deterministic random message instead, which the key-length check of the caller catches.
    EXPECT_THROW(key.DecryptPkcs1(CliEncrypt("0123456789abcdef", "oaep")), CryptoException);
    RsaPrivateKey other = RsaPrivateKey::Generate(2048);
    EXPECT_THROW(key.DecryptPkcs1(other.EncryptPkcs1(TestSupport::BytesOf("0123456789abcdef"))),
                 CryptoException);
#endif
}

TEST_F(RsaPrivateKeyTest, GeneratedKeysRoundTripThroughTheirOwnPublicHalf) {
    RsaPrivateKey key = RsaPrivateKey::Generate(2048);
    RsaPrivateKey copy = RsaPrivateKey::FromXml(key.ToXml());
    Bytes secret = TestSupport::BytesOf("an AES key text!");
    Bytes ciphertext = key.EncryptPkcs1(secret);
    EXPECT_EQ(copy.DecryptPkcs1(ciphertext), secret);
    // PKCS#1 v1.5 encryption is randomised: the same text never gives the same ciphertext twice.
    EXPECT_NE(key.EncryptPkcs1(secret), ciphertext);
}

}  // namespace
