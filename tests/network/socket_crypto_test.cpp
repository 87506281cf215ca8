/*
 * Tests the socket encryption against an independent implementation, the openssl command line,
 * which plays the server. The suite makes one RSA key pair; the public half encrypts an AES key
 * into a key frame, and the private half reaches SocketCrypto through the deployment settings.
 * After SetKey has unwrapped that frame, messages go through AES-CBC with a fixed IV in both
 * directions and are compared with what the tool produces. The settings and the disable flag are
 * global to the process, so they are set up and restored around each test, while the key pair and
 * the scratch directory are shared by the suite.
 */
#include "network/socket_crypto.h"

#include <gtest/gtest.h>
#include <openssl/opensslv.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "platform/crypto/aes_cbc.h"
#include "platform/crypto/crypto_exception.h"
#include "platform/crypto/rsa_private_key.h"
#include "platform/device/deploy_settings.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using Framework::Network::SocketCrypto;
using Platform::DeploySettings;
using Platform::LogType;
using Platform::Crypto::AesCbc;
using Platform::Crypto::CryptoException;
using Platform::Crypto::RsaPrivateKey;
using Bytes = std::vector<uint8_t>;

// The sixteen digits serve as their character codes, one byte each, which fills one AES block. The
// command line wants them in hex, so '8' is passed as 38.
const std::string IV = "8264019375820461";

Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}
std::string AsText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}
std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// Reading each character as unsigned keeps bytes from 0x80 up from turning into negative table
// indexes. The high half comes first: 'k' is 0x6b and gives "6b".
std::string Hex(const std::string& text) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text) {
        hex += DIGITS[c >> 4];
        hex += DIGITS[c & 15];
    }
    return hex;
}

// A script frame: 4 header bytes (whatever the script wrote) and the body.
Bytes Frame(const std::string& header, const std::string& body) {
    // A longer header is cut to four bytes, but a shorter one is not padded, so callers pass at
    // least four; one with zero bytes needs an explicit length.
    return ToBytes(header.substr(0, 4) + body);
}

// The server's side is played by the openssl command line with a key pair it made itself; the client
// gets the private half in its XML form through the deployment settings, as a build would.
class SocketCryptoTest : public ::testing::Test {
  protected:
    // Runs once for the suite because generating a 2048-bit key is slow. The order matters: the
    // public key is extracted from k.pem, and the XML form is converted from that same file, so
    // both halves belong together.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TestSupport::TempDir>();
        ASSERT_EQ(Run("genrsa -out " + Quoted(Path("k.pem")) + " 2048"), 0) << Errors();
        ASSERT_EQ(Run("rsa -in " + Quoted(Path("k.pem")) + " -pubout -out " + Quoted(Path("k.pub"))), 0);
        keyXml_ = RsaPrivateKey::FromPem(TestSupport::ReadFile(Path("k.pem"))).ToXml();
    }
    static void TearDownTestSuite() { dir_.reset(); }

    // Each test begins with a working key and IV; a test that needs other settings calls
    // UseSettings again.
    void SetUp() override { UseSettings(keyXml_, IV); }
    void TearDown() override {
        DeploySettings::Clear();
        SocketCrypto::SetDisable(false);
    }

    // An absent optional leaves its entry out altogether, while an empty string writes an entry
    // without content, so the tests can tell a missing setting from an empty one. Loading replaces
    // the earlier settings, otherwise a key left out here would still be found.
    static void UseSettings(const std::optional<std::string>& keyXml, const std::optional<std::string>& iv) {
        nlohmann::json settings = nlohmann::json::object();
        if (keyXml) {
            settings[SocketCrypto::PRIVATE_KEY_SETTING] = *keyXml;
        }
        if (iv) {
            settings[SocketCrypto::IV_SETTING] = *iv;
        }
        ASSERT_TRUE(DeploySettings::LoadFromText(settings.dump()));
    }

    static std::filesystem::path Path(const std::string& name) { return *dir_ / name; }
    // Returns the status of std::system, which is 0 on success. Error output goes to a file that
    // each run overwrites, so Errors() has to be read before the next command.
    static int Run(const std::string& arguments) {
        std::string command = "openssl " + arguments + " 2>" + Quoted(Path("openssl.err"));
        return std::system(command.c_str());
    }
    static std::string Errors() { return TestSupport::ReadFile(Path("openssl.err")); }

    // The key frame's payload as the server sends it: the key text under the public key, PKCS#1 v1.5.
    static Bytes ServerKeyFrame(const std::string& keyText) {
        TestSupport::WriteFile(Path("key.txt"), keyText);
        // PKCS#1 v1.5 encryption pads with random bytes, so two frames for the same key text
        // differ although both decrypt to it.
        EXPECT_EQ(Run("pkeyutl -encrypt -pubin -inkey " + Quoted(Path("k.pub")) +
                      " -pkeyopt rsa_padding_mode:pkcs1 -in " + Quoted(Path("key.txt")) + " -out " +
                      Quoted(Path("key.bin"))),
                  0)
            << Errors();
        return ToBytes(TestSupport::ReadFile(Path("key.bin")));
    }

    static std::string CliCipher(const std::string& keyText) {
        // The key length alone picks the cipher; lengths other than 16 and 24 fall through to
        // AES-256, so a caller must pass 32 bytes for that.
        return keyText.size() == 16 ? "aes-128-cbc" : keyText.size() == 24 ? "aes-192-cbc" : "aes-256-cbc";
    }

    // What the server reads from a ciphertext, and what it sends for a plaintext.
    static std::string ServerDecrypt(const std::string& keyText, const Bytes& ciphertext) {
        TestSupport::WriteFile(Path("c.bin"), AsText(ciphertext));
        // With -K and -iv the tool takes the raw key and IV, with no passphrase derivation and no
        // salt header in the data. It also strips the padding, so p.bin holds the bare plaintext.
        EXPECT_EQ(Run("enc -d -" + CliCipher(keyText) + " -K " + Hex(keyText) + " -iv " + Hex(IV) + " -in " +
                      Quoted(Path("c.bin")) + " -out " + Quoted(Path("p.bin"))),
                  0)
            << Errors();
        return TestSupport::ReadFile(Path("p.bin"));
    }
    static Bytes ServerEncrypt(const std::string& keyText, const std::string& plaintext) {
        TestSupport::WriteFile(Path("p.bin"), plaintext);
        EXPECT_EQ(Run("enc -" + CliCipher(keyText) + " -K " + Hex(keyText) + " -iv " + Hex(IV) + " -in " +
                      Quoted(Path("p.bin")) + " -out " + Quoted(Path("c.bin"))),
                  0)
            << Errors();
        return ToBytes(TestSupport::ReadFile(Path("c.bin")));
    }

    static inline std::unique_ptr<TestSupport::TempDir> dir_;
    static inline std::string keyXml_;
};

TEST_F(SocketCryptoTest, KeyFromTheServerEncryptsAndDecryptsAsTheServerDoes) {
    // The three texts are 16, 24 and 32 bytes long and so cover AES-128, AES-192 and AES-256.
    for (const std::string& keyText :
         {std::string("k3Yt9Qw2Zp7Lm4Xa"), std::string("0123456789ABCDEFabcdefgh"),
          std::string("Vq8sN1cR5tY0uI3oP6aS9dF2gH4jK7lZ")}) {
        SCOPED_TRACE(keyText.size());
        SocketCrypto crypto;
        EXPECT_FALSE(crypto.HasKey());
        crypto.SetKey(ServerKeyFrame(keyText));
        EXPECT_TRUE(crypto.HasKey());

        Bytes wire = crypto.EncryptWithHeadLength(Frame(std::string("\0\0\0\x0b", 4), "hello world"));
        // Eleven body bytes are padded to one 16-byte block, and the four length bytes make 20.
        ASSERT_EQ(wire.size(), 20u);
        EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 4), (Bytes{0, 0, 0, 16}));
        EXPECT_EQ(ServerDecrypt(keyText, Bytes(wire.begin() + 4, wire.end())), "hello world");

        // The explicit length of 50 keeps the text behind the zero byte, which a plain C string
        // would lose.
        std::string fromServer = std::string("a reply \0 with a zero byte and more than one block", 50);
        EXPECT_EQ(AsText(crypto.Decrypt(ServerEncrypt(keyText, fromServer))), fromServer);
    }
}

TEST_F(SocketCryptoTest, WireFramesCountTheCiphertextAndDropTheScriptsHeader) {
    SocketCrypto crypto;
    crypto.SetKey(ServerKeyFrame("k3Yt9Qw2Zp7Lm4Xa"));
    // Padding adds at least one byte, so a body that already fills its block gains another whole
    // one: 16 becomes 32, and an empty body becomes 16. For 300 the next multiple of 16 is 304.
    const std::pair<size_t, size_t> cases[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {300, 304}};
    for (const auto& [bodySize, cipherSize] : cases) {
        SCOPED_TRACE(bodySize);
        std::string body(bodySize, 'b');
        Bytes wire = crypto.EncryptWithHeadLength(Frame("HEAD", body));
        ASSERT_EQ(wire.size(), cipherSize + 4);
        uint32_t length =
            (uint32_t{wire[0]} << 24) | (uint32_t{wire[1]} << 16) | (uint32_t{wire[2]} << 8) | wire[3];
        EXPECT_EQ(length, cipherSize);
        // With the same key and a fixed IV the ciphertext is repeatable, so Encrypt must give
        // exactly the wire frame without its length bytes.
        EXPECT_EQ(crypto.Encrypt(ToBytes(body)), Bytes(wire.begin() + 4, wire.end()));
        EXPECT_EQ(AsText(crypto.Decrypt(Bytes(wire.begin() + 4, wire.end()))), body);
    }
    // Whatever the script put in its header, the wire carries the same bytes: identical bodies, fixed IV.
    Bytes first = crypto.EncryptWithHeadLength(Frame("\xff\xff\xff\xff", "same body"));
    Bytes second = crypto.EncryptWithHeadLength(Frame(std::string("\0\0\0\0", 4), "same body"));
    EXPECT_EQ(first, second);
    // Three bytes are fewer than the header that has to be dropped.
    EXPECT_THROW(crypto.EncryptWithHeadLength(ToBytes("abc")), System::ArgumentException);
}

TEST_F(SocketCryptoTest, NothingIsEncryptedOrDecryptedBeforeTheKeyStep) {
    SocketCrypto crypto;
    EXPECT_THROW(crypto.Encrypt(ToBytes("x")), System::InvalidOperationException);
    // Sixteen bytes are a whole block, so it is the missing key and not the length that makes this
    // fail.
    EXPECT_THROW(crypto.Decrypt(Bytes(16, 0)), System::InvalidOperationException);
    EXPECT_THROW(crypto.EncryptWithHeadLength(Frame("HEAD", "x")), System::InvalidOperationException);
}

TEST_F(SocketCryptoTest, BadKeyFramesFailTheKeyStepAndDropTheOldKey) {
    Bytes good = ServerKeyFrame("k3Yt9Qw2Zp7Lm4Xa");
    // One flipped bit in the middle of the 256-byte frame changes the whole RSA result, padding
    // included.
    Bytes tampered = good;
    tampered[128] ^= 0x01;
    // The frames fail at different stages: the first three do not have the 256 bytes of a 2048-bit
    // key, the next four decrypt to a text of no AES key size, and the last gives 16 bytes, a
    // proper size, that are not valid UTF-8.
    std::vector<std::pair<std::string, Bytes>> cases = {
        {"empty frame", {}},
        {"short frame", Bytes(good.begin(), good.end() - 1)},
        {"long frame",
         [&] {
             Bytes longer = good;
             longer.push_back(0);
             return longer;
         }()},
        {"15-byte key", ServerKeyFrame(std::string(15, 'a'))},
        {"17-byte key", ServerKeyFrame(std::string(17, 'a'))},
        {"33-byte key", ServerKeyFrame(std::string(33, 'a'))},
        {"empty key", RsaPrivateKey::FromXml(keyXml_).EncryptPkcs1({})},
        {"key not UTF-8", ServerKeyFrame(std::string(16, '\xff'))},
    };
#if OPENSSL_VERSION_NUMBER < 0x30200000L
    // Later versions answer a bad padding with a random message (implicit rejection), whose length the
    // key-size check refuses nearly always but not always.
    cases.emplace_back("tampered frame", tampered);
    // The length is right, but zero raised to any power stays zero, so the decrypted block lacks
    // the type byte 2 that PKCS#1 padding needs.
    cases.emplace_back("frame of zeros", Bytes(256, 0));
#endif
    for (const auto& [label, frame] : cases) {
        SCOPED_TRACE(label);
        SocketCrypto crypto;
        // A working key goes in first, so that the checks below show the failed step removing it
        // and not merely failing to add one.
        crypto.SetKey(good);
        ASSERT_TRUE(crypto.HasKey());
        EXPECT_THROW(crypto.SetKey(frame), CryptoException);
        EXPECT_FALSE(crypto.HasKey());
        EXPECT_THROW(crypto.Encrypt(ToBytes("x")), System::InvalidOperationException);
    }
}

TEST_F(SocketCryptoTest, PayloadsThatDoNotDecryptFail) {
    SocketCrypto crypto;
    crypto.SetKey(ServerKeyFrame("k3Yt9Qw2Zp7Lm4Xa"));
    Bytes good = crypto.Encrypt(ToBytes("a payload that spans two blocks"));
    Bytes badPadding = good;
    // The previous block's bytes steer the last block's plaintext, so this corrupts the padding byte.
    badPadding[15] ^= 0x5a;
    SocketCrypto otherKey;
    otherKey.SetKey(ServerKeyFrame("Zp7Lm4Xak3Yt9Qw2"));
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"not whole blocks", Bytes(good.begin(), good.end() - 1)},
        {"bad padding", badPadding},
    };
    for (const auto& [label, payload] : cases) {
        EXPECT_THROW(crypto.Decrypt(payload), CryptoException) << label;
    }
    // A wrong key could by chance yield valid padding, but with fixed keys and a fixed IV the
    // outcome here is the same on each run.
    EXPECT_THROW(otherKey.Decrypt(good), CryptoException);
    // A failed decryption leaves the key in place for the next payload.
    EXPECT_EQ(AsText(crypto.Decrypt(good)), "a payload that spans two blocks");
}

TEST_F(SocketCryptoTest, EachConnectionKeepsItsOwnKey) {
    SocketCrypto first;
    SocketCrypto second;
    first.SetKey(ServerKeyFrame("k3Yt9Qw2Zp7Lm4Xa"));
    second.SetKey(ServerKeyFrame("0123456789ABCDEFabcdefgh"));
    Bytes fromFirst = first.Encrypt(ToBytes("for the first server"));
    EXPECT_EQ(ServerDecrypt("k3Yt9Qw2Zp7Lm4Xa", fromFirst), "for the first server");
    EXPECT_EQ(ServerDecrypt("0123456789ABCDEFabcdefgh", second.Encrypt(ToBytes("second"))), "second");
    // The second key step replaced only its own connection's key; a new key step replaces the old key.
    first.SetKey(ServerKeyFrame("Zp7Lm4Xak3Yt9Qw2"));
    // Plaintext and IV are unchanged, so only the new key can make the bytes differ.
    EXPECT_NE(first.Encrypt(ToBytes("for the first server")), fromFirst);
    EXPECT_EQ(ServerDecrypt("Zp7Lm4Xak3Yt9Qw2", first.Encrypt(ToBytes("again"))), "again");
    first.ClearKey();
    EXPECT_FALSE(first.HasKey());
    EXPECT_TRUE(second.HasKey());
}

// The settings are secrets: every problem is named, none is shown.
TEST_F(SocketCryptoTest, MissingOrMalformedSettingsAreLoggedWithoutTheirValues) {
    // One frame made for the suite's key serves all cases, so a failing key step can only come
    // from the settings.
    Bytes frame = ServerKeyFrame("k3Yt9Qw2Zp7Lm4Xa");
    std::string brokenXml = keyXml_.substr(0, keyXml_.size() / 2);
    // Well-formed XML of an unrelated key: it loads without complaint but cannot open the frame.
    std::string otherXml = RsaPrivateKey::Generate(2048).ToXml();
    struct Case {
        const char* label;
        std::optional<std::string> keyXml;
        std::optional<std::string> iv;
        const char* setting;
    };
    const Case cases[] = {
        {"no key", std::nullopt, IV, SocketCrypto::PRIVATE_KEY_SETTING},
        {"empty key", std::string(), IV, SocketCrypto::PRIVATE_KEY_SETTING},
        {"broken key", brokenXml, IV, SocketCrypto::PRIVATE_KEY_SETTING},
        {"no IV", keyXml_, std::nullopt, SocketCrypto::IV_SETTING},
        {"IV of 15 digits", keyXml_, IV.substr(0, 15), SocketCrypto::IV_SETTING},
        {"IV of 17 digits", keyXml_, IV + "7", SocketCrypto::IV_SETTING},
        {"IV not digits", keyXml_, std::string("82640193758204a1"), SocketCrypto::IV_SETTING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A working key step in between, so that each case's problem is new to the log.
        UseSettings(keyXml_, IV);
        SocketCrypto().SetKey(frame);
        UseSettings(c.keyXml, c.iv);
        // The capture starts after the working key step and the change of settings, so its count
        // covers just the two failing steps below.
        TestSupport::LogCapture log;
        SocketCrypto crypto;
        std::string message;
        try {
            crypto.SetKey(frame);
            ADD_FAILURE() << "key step succeeded";
        } catch (const CryptoException& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.setting), std::string::npos) << message;
        // The second attempt must throw again even though the log stays silent about it.
        EXPECT_THROW(crypto.SetKey(frame), CryptoException);
        EXPECT_FALSE(crypto.HasKey());
        // Logged once, however often connections retry with the same broken setting.
        EXPECT_EQ(log.Count(LogType::Error, c.setting), 1u);
        std::vector<std::string> texts = log.Messages(LogType::Error);
        texts.push_back(message);
        for (const std::string& text : texts) {
            // A slice of the key stands for the whole: 24 characters from inside the XML would
            // show up in any text that quoted it. The broken key is half the XML and still
            // contains this slice.
            EXPECT_EQ(text.find(keyXml_.substr(30, 24)), std::string::npos) << text;
            // A case without an IV has nothing to look for; in the others the first ten digits are
            // enough to spot a leak.
            if (c.iv && c.iv->size() > 4) {
                EXPECT_EQ(text.find(c.iv->substr(0, 10)), std::string::npos) << text;
            }
        }
    }
    // Once the settings are mended the next key step works; a different key is picked up as well.
    UseSettings(keyXml_, IV);
    SocketCrypto crypto;
    crypto.SetKey(frame);
    EXPECT_TRUE(crypto.HasKey());
#if OPENSSL_VERSION_NUMBER < 0x30200000L
    // The connection already holds a working key, yet the step must fail, which shows that the
    // private key follows the current settings and is not kept from the first use. The version
    // guard is needed because newer libraries answer the wrong key with a random message instead
    // of an error.
    UseSettings(otherXml, IV);
    EXPECT_THROW(crypto.SetKey(frame), CryptoException);
#endif
}

TEST_F(SocketCryptoTest, DisableIsOffUntilSwitchedOn) {
    // Relies on TearDown switching the flag back after each test, since it is shared by all
    // connections.
    EXPECT_FALSE(SocketCrypto::Disable());
    SocketCrypto::SetDisable(true);
    EXPECT_TRUE(SocketCrypto::Disable());
    SocketCrypto::SetDisable(false);
    EXPECT_FALSE(SocketCrypto::Disable());
}

TEST_F(SocketCryptoTest, RsaDecryptReadsTheKeyText) {
    EXPECT_EQ(SocketCrypto::RSADecrypt(ServerKeyFrame("k3Yt9Qw2Zp7Lm4Xa")), "k3Yt9Qw2Zp7Lm4Xa");
    // This text takes 13 bytes in UTF-8, which is no AES key size: RSADecrypt returns whatever
    // text it finds, and the size is checked only in the key step.
    EXPECT_EQ(SocketCrypto::RSADecrypt(ServerKeyFrame("schlüssel€")), "schlüssel€");
}

}  // namespace
