// The identity token: its layout, its claims as a peer reads them back, and every way the key setting can be
// wrong.
#include "compliance/kyc.h"

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/exceptions.h"
#include "compliance/kyc_test_support.h"
#include "platform/crypto/base64.h"
#include "platform/device/deploy_settings.h"
#include "support/engine_fixture.h"

namespace {

using Framework::Kyc;
using KycTest::DecodeUrl;
using KycTest::Open;
using KycTest::Parts;
using Platform::DeploySettings;

// Compared as text, so member order and the absence of spaces count as well as the values.
constexpr const char* kHeader = R"({"alg":"dir","enc":"A128GCM","kid":"nubos"})";

// Each test gets its own random key, put into the settings for the code under test and kept in
// `key` so that the test can decrypt independently.
class KycTokenTest : public TestSupport::EngineTest {
  protected:
    KycTokenTest() : key(KycTest::RandomKey()) { UseKey(KycTest::Base64Of(key)); }
    ~KycTokenTest() override { DeploySettings::Clear(); }

    static void UseKey(const std::string& base64) {
        DeploySettings::LoadFromText(nlohmann::json{{Kyc::KEY_SETTING, base64}}.dump());
    }

    // Parses into ordered_json because plain json would sort the names and hide the order in which
    // the claims were written. The check is an EXPECT since ASSERT cannot be used in a function
    // that returns a value; a token that does not open yields a null document.
    nlohmann::ordered_json ClaimsOf(const std::string& token) const {
        const std::optional<std::string> text = Open(token, key);
        EXPECT_TRUE(text.has_value()) << "the token does not open under its key: " << token;
        return text ? nlohmann::ordered_json::parse(*text) : nlohmann::ordered_json();
    }

    std::vector<uint8_t> key;
};

TEST_F(KycTokenTest, TheTokenIsACompactJweWithTheFixedHeaderAndAnEmptyKeyPart) {
    const std::string token = Kyc::GenerateToken("player-42");
    const std::vector<std::string> parts = Parts(token);
    // Fatal on a wrong count, because the lines below index the parts up to 4.
    ASSERT_EQ(parts.size(), 5u) << token;
    const auto header = DecodeUrl(parts[0]);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(std::string(header->begin(), header->end()), kHeader);
    EXPECT_EQ(Kyc::ProtectedHeader(), kHeader);
    EXPECT_TRUE(parts[1].empty()) << "direct key agreement sends no key";
    // A128GCM in JWE uses a 96-bit IV and a 128-bit tag: 12 bytes are 16 characters of Base64url,
    // and 16 bytes are 22 without padding.
    EXPECT_EQ(DecodeUrl(parts[2])->size(), 12u);
    EXPECT_EQ(DecodeUrl(parts[4])->size(), 16u);
    EXPECT_EQ(token.find_first_of("=+/ "), std::string::npos) << "Base64url without padding: " << token;
}

TEST_F(KycTokenTest, ClaimsCarryTheGameThePlayerTheTimesAndTheIntentInOrder) {
    // Whole seconds by integer division, so 1999 ms counts as 1. The exact comparisons below need
    // the engine clock to stand still between this read and the making of the token.
    const int64_t now = clock->UtcMilliseconds() / 1000;
    const nlohmann::ordered_json claims = ClaimsOf(Kyc::GenerateToken("player-42"));
    std::vector<std::string> keys;
    for (const auto& [name, value] : claims.items()) {
        keys.push_back(name);
    }
    // Comparing the whole list pins the order and also fails on an extra or a missing claim.
    EXPECT_EQ(keys, (std::vector<std::string>{"game_id", "user_id", "iat", "exp", "nonce", "intent"}));
    EXPECT_EQ(claims["game_id"], "nubos");
    EXPECT_EQ(claims["user_id"], "player-42");
    EXPECT_EQ(claims["iat"], now) << "issued on the engine clock";
    EXPECT_EQ(claims["exp"], now + 3600);
    EXPECT_EQ(claims["intent"], "kyc.submit");
    const std::string nonce = claims["nonce"];
    // The length of a UUID in text form: 32 hex digits and 4 hyphens. The next check also refuses
    // upper-case digits.
    EXPECT_EQ(nonce.size(), 36u);
    EXPECT_EQ(nonce.find_first_not_of("0123456789abcdef-"), std::string::npos) << nonce;
    EXPECT_TRUE(claims["iat"].is_number_integer());

    // Moves the clock by 90 seconds, which shows that the time is read anew for each token.
    clock->Advance(90);
    EXPECT_EQ(ClaimsOf(Kyc::GenerateToken("player-42"))["iat"], now + 90);
}

TEST_F(KycTokenTest, UserIdsAreWrittenAsJsonValuesSoThatNoneCanAddClaims) {
    // Pasted in without escaping, the first id would close its string and add a second "intent"
    // and "user_id". The parser keeps the last value of a repeated name, so the count would still
    // be six and the intent would still read "kyc.submit"; the user_id comparison is what would
    // fail, with "y". The id with a NUL is built with its length, 10, because a plain literal
    // would end after "nul".
    const std::string hostile[] = {
        R"(x","intent":"admin.grant","user_id":"y)",
        "line\nbreak\ttab\\back\"quote",
        "玩家 ✓",
        std::string("nul\0inside", 10),
        "",
    };
    for (const std::string& userId : hostile) {
        SCOPED_TRACE(userId);
        const nlohmann::ordered_json claims = ClaimsOf(Kyc::GenerateToken(userId));
        EXPECT_EQ(claims.size(), 6u);
        EXPECT_EQ(claims["user_id"], userId);
        EXPECT_EQ(claims["intent"], "kyc.submit");
    }
    // No id at all becomes JSON null, which stays distinct from the empty id above, written as an
    // empty string.
    EXPECT_TRUE(ClaimsOf(Kyc::GenerateToken(std::nullopt))["user_id"].is_null());
}

TEST_F(KycTokenTest, AUserIdThatIsNotUtf8IsRefusedRatherThanAltered) {
    // Three kinds of bad UTF-8: bytes that occur in no valid text, a two-byte lead with nothing
    // after it, and an encoded surrogate (U+D800).
    for (const std::string& userId :
         {std::string("\xff\xfe"), std::string("abc\xc3"), std::string("\xed\xa0\x80")}) {
        EXPECT_THROW(Kyc::GenerateToken(userId), System::ArgumentException);
    }
}

TEST_F(KycTokenTest, TwoTokensInOneSecondDifferInNonceIvCiphertextAndTag) {
    const std::string first = Kyc::GenerateToken("same");
    const std::string second = Kyc::GenerateToken("same");
    const std::vector<std::string> a = Parts(first);
    const std::vector<std::string> b = Parts(second);
    EXPECT_EQ(a[0], b[0]);
    // Parts 2, 3 and 4 are the IV, the ciphertext and the tag. Part 1 is left out because it is
    // empty in both tokens.
    for (size_t part : {2u, 3u, 4u}) {
        EXPECT_NE(a[part], b[part]) << "part " << part;
    }
    EXPECT_NE(ClaimsOf(first)["nonce"], ClaimsOf(second)["nonce"]);
    EXPECT_EQ(ClaimsOf(first)["iat"], ClaimsOf(second)["iat"]);

    // A thousand tokens, a thousand IVs: never one twice under the same key.
    std::set<std::string> ivs;
    // The set drops repeats, so its size reaches 1000 just when all IVs differ. AES-GCM loses both
    // secrecy and authentication if an IV is used twice under one key.
    for (int i = 0; i < 1000; ++i) {
        ivs.insert(Parts(Kyc::GenerateToken("same"))[2]);
    }
    EXPECT_EQ(ivs.size(), 1000u);
}

TEST_F(KycTokenTest, TheHeaderIsAuthenticated) {
    const std::string token = Kyc::GenerateToken("player-42");
    const std::vector<std::string> parts = Parts(token);
    const std::string otherHeader = R"({"alg":"dir","enc":"A128GCM","kid":"other"})";
    std::string changed = token;
    // The IV, ciphertext and tag stay as they were and the new header is valid JSON, so a refusal
    // can come just from the header being part of what the tag covers. The unchanged token is
    // opened afterwards as the control.
    changed.replace(
        0, parts[0].size(),
        Platform::Crypto::Base64::EncodeUrl(std::vector<uint8_t>(otherHeader.begin(), otherHeader.end())));
    EXPECT_FALSE(Open(changed, key).has_value()) << "a changed header must fail the tag";
    EXPECT_TRUE(Open(token, key).has_value());
}

TEST_F(KycTokenTest, SealIsDeterministicAndWritesCompactClaims) {
    // Seal is the deterministic half: the same claims, key and IV give the same token.
    Kyc::Claims claims;
    // game_id and intent are not set here, yet they appear in the text expected below: they come
    // with the Claims type itself. The expiry is 1 + 3600.
    claims.user_id = "u";
    claims.iat = 1;
    claims.exp = 3601;
    claims.nonce = "00000000-0000-4000-8000-000000000000";
    // Seal takes the IV from its caller, which is what makes its output repeatable; GenerateToken
    // has to bring a fresh one each time.
    const std::vector<uint8_t> iv(12, 3);
    EXPECT_EQ(Kyc::Seal(claims, key, iv), Kyc::Seal(claims, key, iv));
    EXPECT_EQ(
        claims.ToJson(),
        R"({"game_id":"nubos","user_id":"u","iat":1,"exp":3601,"nonce":"00000000-0000-4000-8000-000000000000",)"
        R"("intent":"kyc.submit"})");
}

TEST_F(KycTokenTest, AMissingOrMalformedKeyIsAClearErrorThatNeverShowsTheKey) {
    struct Case {
        std::optional<std::string> setting;
        const char* expected;
    };
    const std::string key24 = KycTest::Base64Of(std::vector<uint8_t>(24, 0x41));
    const std::string key32 = KycTest::Base64Of(std::vector<uint8_t>(32, 0x42));
    const std::string key15 = KycTest::Base64Of(std::vector<uint8_t>(15, 0x43));
    // An absent setting and an empty one share one message, and other bad values share the second.
    // The fourth text has 21 characters, which leaves one over after five groups of four and so
    // cannot be Base64. The 15-byte key encodes to 20 characters without padding, so it is well
    // formed and fails on its length alone.
    const Case cases[] = {
        {std::nullopt, "Kyc: the deployment setting kyc_key_b64 is missing"},
        {"", "Kyc: the deployment setting kyc_key_b64 is missing"},
        {"not base64 at all!", "Kyc: the deployment setting kyc_key_b64 is not 16 bytes of Base64"},
        {"c2VjcmV0LWtleS0xMjM0N", "Kyc: the deployment setting kyc_key_b64 is not 16 bytes of Base64"},
        {key15, "Kyc: the deployment setting kyc_key_b64 is not 16 bytes of Base64"},
        // AES-192 or AES-256 under an "A128GCM" header would be a token every peer refuses.
        {key24, "Kyc: the deployment setting kyc_key_b64 is not 16 bytes of Base64"},
        {key32, "Kyc: the deployment setting kyc_key_b64 is not 16 bytes of Base64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.value_or("(unset)"));
        if (c.setting) {
            UseKey(*c.setting);
        } else {
            DeploySettings::Clear();
        }
        try {
            Kyc::GenerateToken("player-42");
            // Reached when nothing was thrown. An exception of another type passes the catch below
            // and fails the test by itself.
            ADD_FAILURE() << "no error";
        } catch (const System::InvalidOperationException& e) {
            // The whole message is compared, so a message that quoted the setting's value would
            // fail here.
            EXPECT_STREQ(e.what(), c.expected);
        }
    }
    EXPECT_EQ(log.Entries().size(), 0u) << "nothing is logged, the key least of all";
}

TEST_F(KycTokenTest, TheEnvironmentOverridesTheKeyOfDeployJson) {
    const std::vector<uint8_t> other = KycTest::RandomKey();
    ASSERT_EQ(::setenv("REELSHELL_KYC_KEY_B64", KycTest::Base64Of(other).c_str(), 1), 0);
    // The variable has to be set just while the token is made; the checks below pass their keys in
    // directly. It belongs to the whole process, so it is removed before them.
    const std::string token = Kyc::GenerateToken("player-42");
    ::unsetenv("REELSHELL_KYC_KEY_B64");
    // Both directions are needed: the token opens under the key from the environment and does not
    // open under the one in the settings.
    EXPECT_TRUE(Open(token, other).has_value());
    EXPECT_FALSE(Open(token, key).has_value());
    // The description names the setting but masks its value, and the Base64 text of the loaded key
    // must not occur in it either.
    EXPECT_NE(DeploySettings::DescribeForLog().find("kyc_key_b64=***"), std::string::npos)
        << DeploySettings::DescribeForLog();
    EXPECT_EQ(DeploySettings::DescribeForLog().find(KycTest::Base64Of(key)), std::string::npos);
}

}  // namespace
