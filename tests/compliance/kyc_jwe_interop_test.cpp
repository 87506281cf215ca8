// A token made by the shell, read by an independent JWE implementation (python3-jwcrypto of Debian) run as a
// child process: the proof that a standard peer accepts it, not only our own reader.
#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "compliance/kyc.h"
#include "compliance/kyc_test_support.h"
#include "platform/crypto/base64.h"
#include "platform/device/deploy_settings.h"
#include "support/child_process.h"
#include "support/engine_fixture.h"

namespace {

using Framework::Kyc;

// Reads the key (Base64url, as a JWK "oct" key) and the token from files, prints the header and the claims
// as one JSON line, or "REFUSED <reason>" when the library does not accept the token.
constexpr const char* kPeer = R"py(
import json, sys
from jwcrypto import jwe, jwk
key = jwk.JWK(kty="oct", k=open(sys.argv[1]).read().strip())
token = jwe.JWE()
try:
    token.deserialize(open(sys.argv[2]).read().strip(), key=key)
except Exception as e:
    print("REFUSED " + type(e).__name__)
    sys.exit(0)
print(json.dumps({"header": json.loads(token.objects["protected"]), "claims": json.loads(token.payload)}))
)py";

class KycJweInteropTest : public TestSupport::EngineTest {
  protected:
    KycJweInteropTest() : key(KycTest::RandomKey()) {
        Platform::DeploySettings::LoadFromText(
            nlohmann::json{{Kyc::KEY_SETTING, KycTest::Base64Of(key)}}.dump());
        TestSupport::WriteFile(dir / "peer.py", kPeer);
        std::string url = KycTest::Base64Of(key);
        for (char& c : url) {
            c = c == '+' ? '-' : c == '/' ? '_' : c;
        }
        url.erase(url.find_last_not_of('=') + 1);
        TestSupport::WriteFile(dir / "key.txt", url);
    }
    ~KycJweInteropTest() override { Platform::DeploySettings::Clear(); }

    // What the peer printed for the token.
    std::string Peer(const std::string& token) {
        TestSupport::WriteFile(dir / "token.txt", token);
        const std::filesystem::path output = dir / "peer.out";
        const int status = TestSupport::ChildProcess::Run(
            {.args = {"/usr/bin/python3", (dir / "peer.py").string(), (dir / "key.txt").string(),
                      (dir / "token.txt").string()},
             .outputFile = output},
            std::chrono::seconds(60));
        const std::string printed = TestSupport::ReadFile(output);
        EXPECT_EQ(status, 0) << printed;
        return printed;
    }

    std::vector<uint8_t> key;
};

TEST_F(KycJweInteropTest, JwcryptoDecryptsTheTokenToTheSameClaims) {
    const std::string token = Kyc::GenerateToken(R"(player "42" ✓)");
    const std::string printed = Peer(token);
    ASSERT_EQ(printed.rfind("REFUSED", 0), std::string::npos) << printed;
    const nlohmann::json read = nlohmann::json::parse(printed);
    EXPECT_EQ(read["header"], nlohmann::json::parse(R"({"alg":"dir","enc":"A128GCM","kid":"nubos"})"));
    const nlohmann::json& claims = read["claims"];
    EXPECT_EQ(claims["user_id"], R"(player "42" ✓)");
    EXPECT_EQ(claims["game_id"], "nubos");
    EXPECT_EQ(claims["intent"], "kyc.submit");
    EXPECT_EQ(claims["exp"].get<int64_t>() - claims["iat"].get<int64_t>(), 3600);
    EXPECT_EQ(claims["iat"], clock->UtcMilliseconds() / 1000);
}

TEST_F(KycJweInteropTest, JwcryptoRefusesATokenWhoseHeaderOrCiphertextWasChanged) {
    const std::string token = Kyc::GenerateToken("player-42");
    const std::vector<std::string> parts = KycTest::Parts(token);
    // The same header text with its "kid" changed, and a ciphertext with one character replaced.
    std::string header = token;
    const std::string other = R"({"alg":"dir","enc":"A128GCM","kid":"nubot"})";
    header.replace(0, parts[0].size(),
                   Platform::Crypto::Base64::EncodeUrl(std::vector<uint8_t>(other.begin(), other.end())));
    std::string body = token;
    const size_t at = parts[0].size() + 2 + parts[2].size() + 1;
    body[at] = body[at] == 'A' ? 'B' : 'A';
    for (const std::string& changed : {header, body}) {
        EXPECT_EQ(Peer(changed).rfind("REFUSED", 0), 0u) << changed;
    }
}

}  // namespace
