// A versionlist's detached signature: made and checked over the exact bytes, every changed byte of the list
// or the signature refused, signatures that are empty, cut, another algorithm's or another list's told
// apart, two keys while a publisher moves to a new one, and the trusted keys read from the deployment.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bundles/trusted_release_keys.h"
#include "platform/bundles/version_list_signature.h"
#include "platform/crypto/base64.h"
#include "platform/device/deploy_settings.h"
#include "support/temp_dir.h"

namespace VersionListSignatureTests {

using Platform::Bundles::SignatureRefusal;
using Platform::Bundles::TrustedReleaseKeys;
using Platform::Bundles::VersionListSignature;
using Platform::Crypto::Ed25519PrivateKey;
using Platform::Crypto::Ed25519PublicKey;

// Signs this short list in memory and checks the result against changed lists, changed signatures
// and different sets of trusted keys, then has openssl confirm a signature written to disk. The
// fixture supplies two fresh key pairs, of which only the first is trusted; a test that needs the
// second names it in its own key list. The last two tests turn to where trusted keys come from:
// entries parsed one by one, the deployment settings, and an environment variable that replaces
// them. Those settings and that variable belong to the whole process, so the test that sets them
// also clears them.
const std::string kList =
    "main_db3537ba52ce1757e4a0686190105608.json|1578\n"
    "29cc737841b9b6396790ff32a5993804.u|219\n"
    "3eb16ef27daa7c326b02b45dfb49c79b.u|25543\n";

// GoogleTest builds a new fixture for each test, so no key pair is carried from one test to
// another.
class VersionListSignatureTest : public ::testing::Test {
  protected:
    const Ed25519PrivateKey key = Ed25519PrivateKey::Generate();
    // Not in trusted, so its signature is refused unless a test lists its public key.
    const Ed25519PrivateKey next = Ed25519PrivateKey::Generate();
    // Has to follow key, from which it is initialised: members are set up in the order they are
    // declared.
    const std::vector<Ed25519PublicKey> trusted{key.PublicKey()};
};

TEST_F(VersionListSignatureTest, EveryChangedByteOfTheListOrTheSignatureIsRefused) {
    const std::string signature = VersionListSignature::Create(kList, {&key});
    // One key gives one raw signature of 64 bytes with nothing around it.
    ASSERT_EQ(signature.size(), 64u);
    EXPECT_TRUE(VersionListSignature::Verify(kList, signature, trusted).Verified());
    for (size_t i = 0; i < kList.size(); ++i) {
        std::string changed = kList;
        // Exclusive-or with a non-zero mask changes every possible byte, so no round repeats the
        // signed list: '1' (0x31) becomes 0x11.
        changed[i] = static_cast<char>(changed[i] ^ 0x20);
        EXPECT_EQ(VersionListSignature::Verify(changed, signature, trusted).refusal,
                  SignatureRefusal::DoesNotVerify)
            << "list byte " << i;
    }
    for (size_t i = 0; i < signature.size(); ++i) {
        std::string changed = signature;
        // Flips only the lowest bit, the smallest change a byte can have.
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        EXPECT_EQ(VersionListSignature::Verify(kList, changed, trusted).refusal,
                  SignatureRefusal::DoesNotVerify)
            << "signature byte " << i;
    }
    // A line added, a line taken away, white space at the end: other bytes all the same.
    for (const std::string& changed :
         {kList + "evil.u|4\n", kList.substr(0, kList.rfind('3')), kList + "\n"}) {
        // With evil.u appended, the signed text is still there in full at the start, yet the check
        // fails: the signature covers the list as a whole.
        EXPECT_EQ(VersionListSignature::Verify(changed, signature, trusted).refusal,
                  SignatureRefusal::DoesNotVerify);
    }
}

TEST_F(VersionListSignatureTest, SignatureFilesThatAreNoneOrForeignAreToldApart) {
    const std::string signature = VersionListSignature::Create(kList, {&key});
    // A genuine signature by the trusted key, but over other text, so only the list can be the
    // cause of its refusal.
    const std::string otherList = VersionListSignature::Create("main_00.json|1\n", {&key});
    struct Case {
        std::string name;
        std::string file;
        SignatureRefusal refusal;
        std::string reason;
    };
    // The length is judged before the content. 63, 65, 71 and 114 bytes are no multiple of 64 and
    // count as Malformed. Nine times 64 is a multiple but above the limit of eight signatures, so
    // it is TooMany. The 64 letters have the right length and fail only when verified.
    const std::vector<Case> cases = {
        {"empty", "", SignatureRefusal::Empty, "empty"},
        {"cut short", signature.substr(0, 63), SignatureRefusal::Malformed, "63 bytes"},
        {"a byte more", signature + "x", SignatureRefusal::Malformed, "65 bytes"},
        // An Ed448 signature is 114 bytes; an ECDSA one in DER about 70.
        {"Ed448", std::string(114, 'x'), SignatureRefusal::Malformed, "another algorithm"},
        {"ECDSA", std::string(71, 'x'), SignatureRefusal::Malformed, "another algorithm"},
        {"another list's", otherList, SignatureRefusal::DoesNotVerify, "another list or key"},
        {"another key's", VersionListSignature::Create(kList, {&next}), SignatureRefusal::DoesNotVerify,
         "trusted"},
        {"nine", std::string(9 * 64, 'x'), SignatureRefusal::TooMany, "more than 8"},
        {"text", std::string(64, 'A'), SignatureRefusal::DoesNotVerify, "changed"},
    };
    for (const Case& c : cases) {
        const Platform::Bundles::SignatureCheck check = VersionListSignature::Verify(kList, c.file, trusted);
        EXPECT_EQ(check.refusal, c.refusal) << c.name;
        // Only a part of the message is compared, so its other wording may change.
        EXPECT_NE(check.message.find(c.reason), std::string::npos) << c.name << ": " << check.message;
    }
    // The signature itself is good; with an empty key list the refusal names the missing keys and
    // not the signature.
    EXPECT_EQ(VersionListSignature::Verify(kList, signature, {}).refusal, SignatureRefusal::NoTrustedKey);
}

TEST_F(VersionListSignatureTest, ASignatureByTwoKeysServesClientsOfEither) {
    const std::string both = VersionListSignature::Create(kList, {&key, &next});
    ASSERT_EQ(both.size(), 128u);
    // This client knows only the first key. The second signature, which it cannot match, must not
    // spoil the result.
    const Platform::Bundles::SignatureCheck old =
        VersionListSignature::Verify(kList, both, {key.PublicKey()});
    EXPECT_TRUE(old.Verified()) << old.message;
    // The first trusted key here signed nothing, so the search has to go on to the second.
    const Platform::Bundles::SignatureCheck fresh = VersionListSignature::Verify(
        kList, both, {Ed25519PrivateKey::Generate().PublicKey(), next.PublicKey()});
    EXPECT_TRUE(fresh.Verified()) << fresh.message;
    // keyIndex counts from zero in the trusted list while the message counts from one, so index 1
    // reads as key 2 of 2.
    EXPECT_EQ(fresh.keyIndex, 1u);
    EXPECT_EQ(fresh.message, "signed by trusted key 2 of 2");
    // Two valid signatures do not help a client that trusts neither signer.
    EXPECT_FALSE(
        VersionListSignature::Verify(kList, both, {Ed25519PrivateKey::Generate().PublicKey()}).Verified());
    EXPECT_EQ(VersionListSignature::FileNameFor("versionlist_101.txt"), "versionlist_101.txt.sig");
}

// The same bytes as `openssl pkeyutl -sign -rawin` makes, checked by `openssl pkeyutl -verify`.
TEST_F(VersionListSignatureTest, OpensslVerifiesTheSignatureFile) {
    TestSupport::TempDir dir;
    TestSupport::WriteFile(dir / "versionlist_101.txt", kList);
    TestSupport::WriteFile(dir / "versionlist_101.txt.sig", VersionListSignature::Create(kList, {&key}));
    TestSupport::WriteFile(dir / "key.pub", key.PublicKey().ToPem());
    // Built once and run twice on the same paths, so the second run reads the list as rewritten in
    // between.
    const std::string command = "openssl pkeyutl -verify -pubin -inkey '" + (dir / "key.pub").string() +
                                "' -rawin -in '" + (dir / "versionlist_101.txt").string() + "' -sigfile '" +
                                (dir / "versionlist_101.txt.sig").string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    TestSupport::WriteFile(dir / "versionlist_101.txt", kList + " ");
    // One added space is enough. The success above shows that openssl runs and accepts the files,
    // so this failure comes from the changed list.
    EXPECT_NE(std::system(command.c_str()), 0);
}

TEST(TrustedReleaseKeysTest, EntriesThatDoNotParseAreReportedWithoutTheirText) {
    const std::string good = Ed25519PrivateKey::Generate().PublicKey().ToText();
    const std::string secretLooking = "MC4CAQAwBQYDK2VwBCIEIDoesNotMatterWhatFollows0123456789abcdef";
    // Five entries: one good key, one empty entry that is passed over without an error, and three
    // that are reported.
    const TrustedReleaseKeys keys =
        TrustedReleaseKeys::FromEntries({good, "", "not base64!", secretLooking,
                                         Platform::Crypto::Base64::Encode(std::vector<uint8_t>(16, 1))});
    EXPECT_TRUE(keys.configured);
    ASSERT_EQ(keys.keys.size(), 1u);
    EXPECT_EQ(keys.keys[0].ToText(), good);
    ASSERT_EQ(keys.errors.size(), 3u);
    // The position counts from one and includes the empty entry, which makes this the third. The
    // text is described only by its length, here 11 characters.
    EXPECT_EQ(keys.errors[0],
              "release_public_keys entry 3 (11 characters): not Base64 (an Ed25519 public key is "
              "written as the Base64 of its 32 bytes)");
    // find must return npos: the start of the entry may not appear in the message, since a wrongly
    // pasted value could be a secret.
    EXPECT_EQ(keys.errors[1].find("MC4CAQ"), std::string::npos) << keys.errors[1];
    // Proper Base64, but of 16 bytes, so it passes the decoding and fails on the length.
    EXPECT_NE(keys.errors[2].find("32 bytes, not 16"), std::string::npos) << keys.errors[2];

    EXPECT_FALSE(TrustedReleaseKeys::FromEntries({}).configured);
    // An entry that is empty counts as no entry, so this is the same as an empty list.
    EXPECT_FALSE(TrustedReleaseKeys::FromEntries({""}).configured);
    const TrustedReleaseKeys bad = TrustedReleaseKeys::FromEntries({"###"});
    EXPECT_TRUE(bad.configured) << "a package that names keys requires signatures, even when none parses";
    EXPECT_TRUE(bad.keys.empty());
}

TEST(TrustedReleaseKeysTest, TheDeploymentListsKeysAndTheEnvironmentMayOverrideThem) {
    const std::string first = Ed25519PrivateKey::Generate().PublicKey().ToText();
    const std::string second = Ed25519PrivateKey::Generate().PublicKey().ToText();
    // Replaces settings that the whole process shares, which is why Clear is called at the end.
    Platform::DeploySettings::LoadFromText(R"({"release_public_keys": [")" + first + R"(", ")" + second +
                                           R"("]})");
    TrustedReleaseKeys keys = TrustedReleaseKeys::FromSettings();
    ASSERT_EQ(keys.keys.size(), 2u);
    EXPECT_EQ(keys.keys[1].ToText(), second);
    ::setenv("REELSHELL_RELEASE_PUBLIC_KEYS", second.c_str(), 1);
    keys = TrustedReleaseKeys::FromSettings();
    ::unsetenv("REELSHELL_RELEASE_PUBLIC_KEYS");
    // The variable takes the place of the deployment's list and is not added to it: two keys
    // become one.
    ASSERT_EQ(keys.keys.size(), 1u);
    EXPECT_EQ(keys.keys[0].ToText(), second);
    Platform::DeploySettings::Clear();
    // With the variable unset and the settings cleared, no source names a key.
    EXPECT_FALSE(TrustedReleaseKeys::FromSettings().configured);
}

}  // namespace VersionListSignatureTests
