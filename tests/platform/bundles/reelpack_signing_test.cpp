// reelpack's signing: `reelpack keygen` makes a key pair that openssl reads, `--sign` puts a detached
// signature beside every versionlist that openssl verifies, once per key, and a key that is no usable
// Ed25519 key stops the run before anything is written.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bundles/version_list_signature.h"
#include "platform/crypto/ed25519_private_key.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace ReelpackSigningTests {

namespace fs = std::filesystem;
using Platform::Bundles::VersionListSignature;
using Platform::Crypto::Ed25519PrivateKey;
using Platform::Crypto::Ed25519PublicKey;

// Runs the reelpack program as a child process and judges it by its exit code, its printed text
// and the files it leaves, with the openssl command line as an independent check of keys and
// signatures. The fixture lays out one Lua file and a one-bundle layout in a temporary directory;
// Pack turns a list of key files into a full command line and hands it to Run. Each Run names the
// same out.txt, so Output has to be read before the next Run. The openssl helpers write elsewhere
// and leave that text alone.
fs::path Reelpack() {
    if (const char* overridden = std::getenv("REELSHELL_REELPACK")) {
        return overridden;
    }
    // Two levels up from the test program, then into tools: a test at build/tests/t finds
    // build/tools/reelpack.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "reelpack";
}

class ReelpackSigningTest : public ::testing::Test {
  protected:
    // The single bundle is marked packaged, so a Pack writes a versionlist both in the cdn tree
    // and in the package tree.
    ReelpackSigningTest() {
        TestSupport::WriteFile(dir / "content" / "Lua" / "Common" / "Main.lua", "return {}\n");
        TestSupport::WriteFile(
            dir / "layout.json",
            R"({"bundles": [{"name": "lua_core.u", "files": ["Lua/**"], "packaged": true}]})");
    }

    // The program path goes in front as argument zero, so callers pass only the options. A run
    // gets at most thirty seconds.
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), Reelpack().string());
        return TestSupport::ChildProcess::Run({.args = args, .outputFile = dir / "out.txt"},
                                              std::chrono::seconds(30));
    }
    std::string Output() const { return TestSupport::ReadFile(dir / "out.txt"); }
    // Gives one --sign per key file, in the order of the list, which is also the order of the
    // signatures in the .sig file. An empty list makes an unsigned release.
    int Pack(const std::vector<std::string>& keys) {
        std::vector<std::string> args = {"--content",     (dir / "content").string(),
                                         "--layout",      (dir / "layout.json").string(),
                                         "--out",         (dir / "cdn").string(),
                                         "--package",     (dir / "package").string(),
                                         "--res-version", "7",
                                         "--app-version", "1.0.0"};
        for (const std::string& key : keys) {
            args.insert(args.end(), {"--sign", key});
        }
        return Run(args);
    }
    // Zero means that the shell ran and openssl succeeded; a missing openssl gives a non-zero
    // result too.
    int Openssl(const std::string& arguments) const {
        return std::system(("openssl " + arguments + " >/dev/null 2>&1").c_str());
    }
    // The .pem-pub ending keeps this file apart from the .pub file that keygen writes beside the
    // key. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
    // value.
    std::string PublicPem(const std::string& keyFile) const {
        const std::string pub = keyFile + ".pem-pub";
        EXPECT_EQ(Openssl("pkey -in '" + keyFile + "' -pubout -out '" + pub + "'"), 0);
        return pub;
    }
    // Ed25519 signs the message itself and not a digest made beforehand, so -rawin hands openssl
    // the list as it is.
    bool OpensslVerifies(const fs::path& list, const std::string& publicPem,
                         const fs::path& signature) const {
        return Openssl("pkeyutl -verify -pubin -inkey '" + publicPem + "' -rawin -in '" + list.string() +
                       "' -sigfile '" + signature.string() + "'") == 0;
    }

    TestSupport::TempDir dir;
};

TEST_F(ReelpackSigningTest, KeygenMakesAPairThatOpensslReadsAndNeverReplacesAKey) {
    const std::string key = (dir / "release.pem").string();
    ASSERT_EQ(Run({"keygen", "--out", key}), 0) << Output();
    struct stat info {};
    ASSERT_EQ(stat(key.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: only the owner may read or
    // write the private key.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string publicText = TestSupport::ReadFile(key + ".pub");
    EXPECT_NE(Output().find(publicText.substr(0, publicText.size() - 1)), std::string::npos) << Output();
    EXPECT_NE(Output().find("\"release_public_keys\""), std::string::npos);
    // openssl derives the same public key from the private file.
    ASSERT_EQ(Openssl("pkey -in '" + key + "' -pubout -outform DER -out '" + key + ".der'"), 0);
    const std::string der = TestSupport::ReadFile(key + ".der");
    std::string error;
    const std::optional<Ed25519PublicKey> fromText =
        Ed25519PublicKey::FromText(publicText.substr(0, publicText.size() - 1), error);
    ASSERT_TRUE(fromText) << error;
    // The DER form of an Ed25519 public key is a 12-byte header and then the 32 raw bytes, 44 in
    // all, so the tail is compared with the key parsed from the .pub text.
    EXPECT_EQ(der.substr(der.size() - 32), std::string(fromText->Raw().begin(), fromText->Raw().end()));

    const std::string before = TestSupport::ReadFile(key);
    // The same path a second time is refused with 1, and the bytes read before must still be
    // there.
    EXPECT_EQ(Run({"keygen", "--out", key}), 1);
    EXPECT_NE(Output().find("an existing key is never replaced"), std::string::npos) << Output();
    EXPECT_EQ(TestSupport::ReadFile(key), before);
    // A missing --out is a command line error, which exits with 2 and not 1.
    EXPECT_EQ(Run({"keygen"}), 2);
}

TEST_F(ReelpackSigningTest, EveryVersionlistGetsASignatureThatOpensslVerifiesOnePerKey) {
    const std::string oldKey = (dir / "old.pem").string();
    const std::string newKey = (dir / "new.pem").string();
    ASSERT_EQ(Run({"keygen", "--out", oldKey}), 0);
    // A key made by openssl itself serves as well.
    ASSERT_EQ(Openssl("genpkey -algorithm ed25519 -out '" + newKey + "'"), 0);
    // The old key is named first, so its signature takes bytes 0 to 63 and the new key's bytes 64
    // to 127.
    ASSERT_EQ(Pack({oldKey, newKey}), 0) << Output();
    for (const fs::path& list :
         {dir / "cdn" / "Android" / "versionlist_7.txt", dir / "package" / "Bundles" / "versionlist_7.txt"}) {
        SCOPED_TRACE(list);
        const fs::path signature = list.string() + ".sig";
        ASSERT_TRUE(fs::exists(signature));
        // Two keys at 64 raw bytes each, with no header or separator.
        EXPECT_EQ(fs::file_size(signature), 128u);
        // openssl takes one raw signature at a time: the first is the old key's, the second the new one's.
        TestSupport::WriteFile(dir / "first.sig", TestSupport::ReadFile(signature).substr(0, 64));
        TestSupport::WriteFile(dir / "second.sig", TestSupport::ReadFile(signature).substr(64));
        EXPECT_TRUE(OpensslVerifies(list, PublicPem(oldKey), dir / "first.sig"));
        EXPECT_TRUE(OpensslVerifies(list, PublicPem(newKey), dir / "second.sig"));
        // The crossed pair must fail. Since the two checks above passed, this failure does not
        // come from openssl being unable to run.
        EXPECT_FALSE(OpensslVerifies(list, PublicPem(newKey), dir / "first.sig"));
    }
    // Still the text of the Pack above, since the openssl calls send theirs to /dev/null.
    EXPECT_NE(Output().find("signed: every versionlist has a .sig beside it"), std::string::npos) << Output();

    // Unsigned, the release has no signature files at all.
    fs::remove_all(dir / "cdn");
    // The cdn tree was removed first, so a .sig from the signed run cannot be mistaken for one of
    // this run.
    ASSERT_EQ(Pack({}), 0) << Output();
    EXPECT_FALSE(fs::exists(dir / "cdn" / "Android" / "versionlist_7.txt.sig"));
}

TEST_F(ReelpackSigningTest, AKeyThatIsNoEd25519KeyStopsTheRunBeforeAnythingIsWritten) {
    ASSERT_EQ(Openssl("genpkey -algorithm ed448 -out '" + (dir / "ed448.pem").string() + "'"), 0);
    ASSERT_EQ(Openssl("genpkey -algorithm ed25519 -out '" + (dir / "pub-only.tmp").string() + "'"), 0);
    // The public key is derived from a usable private one, so this case fails for holding the
    // wrong half of a pair and not for its algorithm.
    ASSERT_EQ(Openssl("pkey -in '" + (dir / "pub-only.tmp").string() + "' -pubout -out '" +
                      (dir / "public.pem").string() + "'"),
              0);
    TestSupport::WriteFile(dir / "empty.pem", "");
    struct Case {
        std::string file;
        std::string reason;
    };
    // Each key file is paired with a phrase that the program's output must contain; missing.pem is
    // never created.
    const std::vector<Case> cases = {
        {(dir / "missing.pem").string(), "cannot be read"},
        {(dir / "empty.pem").string(), "no Ed25519 signing key"},
        {(dir / "ed448.pem").string(), "another algorithm (ED448)"},
        {(dir / "public.pem").string(), "not an unencrypted PEM private key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Pack({c.file}), 1);
        EXPECT_NE(Output().find(c.reason), std::string::npos) << Output();
        // Checked within the loop because the cases share one cdn path: a stray write is then
        // reported under the key that caused it.
        EXPECT_FALSE(fs::exists(dir / "cdn")) << "a release was written without its signature";
    }
}

}  // namespace ReelpackSigningTests
