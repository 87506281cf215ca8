// `reelshell check-release` against a release that the real reelpack built and signed, served by nginx: a
// good release passes, and each kind of fault a client would meet is found, named and fails the check.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/bundles/version_list.h"
#include "platform/bundles/version_list_signature.h"
#include "platform/crypto/ed25519_private_key.h"
#include "support/child_process.h"
#include "support/nginx_server.h"
#include "support/temp_dir.h"

namespace CheckReleaseTests {

namespace fs = std::filesystem;
using Platform::Crypto::Ed25519PrivateKey;
using testing::HasSubstr;

// Goes up two levels from the shell's binary and down into tools: build/x/reelshell gives
// build/tools/reelpack. It relies on the layout of the build tree.
fs::path Program(const std::string& name) {
    return fs::path(REELSHELL_BINARY).parent_path().parent_path() / "tools" / name;
}

// Holds one signed release in two copies: "pristine", which stays as built, and "cdn", which nginx
// serves and the tests damage. The key that signs the release is also the one the package trusts,
// so an undamaged copy verifies.
class CheckReleaseTest : public ::testing::Test {
  protected:
    // The order matters: the packer needs the content, the layout and the key file, the copy needs
    // the finished release, and the server needs its folder.
    CheckReleaseTest() {
        TestSupport::WriteFile(dir / "content" / "Lua" / "Common" / "Main.lua", "return { start = true }\n");
        TestSupport::WriteFile(dir / "content" / "Lua" / "Logic" / "Lobby.lua",
                               "local rooms = {}\nreturn rooms\n");
        TestSupport::WriteFile(dir / "content" / "Art" / "strip.txt", std::string(3000, 'r'));
        // Each of the three content files falls into a bundle of its own, which gives the "3
        // bundles, 3 assets" the good release is expected to report.
        TestSupport::WriteFile(dir / "layout.json", R"({"bundles": [
            {"name": "lua_core.u", "files": ["Lua/Common/**"]},
            {"name": "lua_logic.u", "files": ["Lua/Logic/**"], "dependencies": ["lua_core.u"]},
            {"name": "art.u", "files": ["Art/**"], "prefix": 100}]})");
        TestSupport::WriteFile(dir / "key.pem", key.ToPem());
        Build(dir / "content", dir / "pristine");
        // Only the public half of the key goes into the package; the private half is in key.pem
        // for the packer.
        TestSupport::WriteFile(dir / "package" / "deploy.json",
                               R"({"release_public_keys": [")" + key.PublicKey().ToText() + R"("]})");
        fs::copy(dir / "pristine", dir / "cdn", fs::copy_options::recursive);
        cdn = std::make_unique<TestSupport::NginxServer>(dir / "cdn");
    }

    // Resource version 5 and app version 2.0.0 recur in the file names and messages the tests
    // expect, such as versionlist_5.txt, so they have to change together.
    void Build(const fs::path& content, const fs::path& out) {
        const int status = TestSupport::ChildProcess::Run(
            {.args = {Program("reelpack").string(), "--content", content.string(), "--layout",
                      (dir / "layout.json").string(), "--out", out.string(), "--res-version", "5",
                      "--app-version", "2.0.0", "--sign", (dir / "key.pem").string()},
             .outputFile = dir / "reelpack.txt"},
            std::chrono::seconds(30));
        ASSERT_EQ(status, 0) << TestSupport::ReadFile(dir / "reelpack.txt");
    }

    struct Checked {
        int status = -1;
        std::string output;
    };
    // Runs the checker as a process of its own against the served copy. Without the package it
    // gets no trusted keys and can only look at the form of a signature.
    Checked Check(bool withPackage = true) {
        std::vector<std::string> args = {REELSHELL_BINARY, "check-release", "--cdn",
                                         cdn->Url(),       "--timeout",     "10"};
        if (withPackage) {
            args.insert(args.end(), {"--package", (dir / "package").string()});
        }
        TestSupport::ChildProcess check({.args = args, .outputFile = dir / "check.txt"});
        const std::optional<int> status = check.Wait(std::chrono::seconds(60));
        // A run that gives no exit status within the minute is reported as -1, which matches none
        // of the expected codes.
        return {status.value_or(-1), check.Output()};
    }

    fs::path Android() const { return dir / "cdn" / "Android"; }
    // Reads the served copy at each call, so it reflects what a test has already changed there.
    std::string List() const { return TestSupport::ReadFile(Android() / "versionlist_5.txt"); }
    // The bundle file of the list's line `line` (1: the first bundle after the manifest).
    std::string FileOnLine(size_t line) const {
        const Platform::Bundles::VersionList list = *Platform::Bundles::VersionList::Parse(List());
        return line == 0 ? list.manifestFile : list.files.at(line - 1).name;
    }
    // Signs exactly the text it writes. A changed list then still verifies, and the check gets
    // past the signature to the fault under test.
    void Resign(const std::string& list) {
        TestSupport::WriteFile(Android() / "versionlist_5.txt", list);
        TestSupport::WriteFile(Android() / "versionlist_5.txt.sig",
                               Platform::Bundles::VersionListSignature::Create(list, {&key}));
    }

    const Ed25519PrivateKey key = Ed25519PrivateKey::Generate();
    TestSupport::TempDir dir;
    // Declared after `dir`, so it is destroyed first and the server is gone before its folder is
    // removed. It is a pointer because the server can only be made once that folder is filled.
    std::unique_ptr<TestSupport::NginxServer> cdn;
};

TEST_F(CheckReleaseTest, AGoodReleasePassesWithEveryPartChecked) {
    const Checked checked = Check();
    EXPECT_EQ(checked.status, 0) << checked.output;
    EXPECT_THAT(checked.output, HasSubstr("ok      version.json: Online: app 2.0.0, resources 5"));
    EXPECT_THAT(checked.output, HasSubstr("ok      versionlist_5.txt.sig: signed by trusted key 1 of 1"));
    // The manifest's file name goes on after "main_" with a part the test does not fix, so the
    // expected text is cut there and picked up again at ".json" in the next line.
    EXPECT_THAT(checked.output, HasSubstr("ok      versionlist_5.txt: 3 bundles and the manifest main_"));
    EXPECT_THAT(checked.output, HasSubstr(".json: 3 bundles, 3 assets, every one listed with its size"));
    EXPECT_THAT(checked.output, HasSubstr("ok      lua_core.u ("));
    EXPECT_THAT(checked.output, HasSubstr("1 asset, 1 Lua module that compiles"));
    EXPECT_THAT(checked.output, HasSubstr("ok      art.u ("));
    EXPECT_THAT(checked.output, HasSubstr("check-release: 0 fault(s), 0 warning(s): the release passes"));
}

TEST_F(CheckReleaseTest, EachKindOfFaultIsNamedAndFailsTheCheck) {
    // `spoil` makes one change to a fresh release, and `finding` is a piece of the message that
    // the change has to cause.
    struct Case {
        std::string name;
        std::function<void()> spoil;
        std::string finding;
    };
    // The lambdas capture by reference and run later, in the loop. Names such as FileOnLine(2) are
    // thus looked up in the release just restored and not when this table is built.
    const std::vector<Case> cases = {
        {"no version record", [&] { fs::remove(Android() / "version.json"); },
         "FAULT   version.json: cannot be fetched (HTTP 404)"},
        {"a broken version record",
         [&] { TestSupport::WriteFile(Android() / "version.json", "{\"Online\": "); },
         "FAULT   version.json: is no version record"},
        {"a record naming a release that is not there",
         [&] {
             // The record itself is valid, so the check goes on to the list for version 6. Only
             // version 5 was built, which makes that list the first thing missing.
             TestSupport::WriteFile(
                 Android() / "version.json",
                 R"({"Online": {"BundleVersion": "2.0.0", "ResVersion": 6, "ServerCode": ""}})");
         },
         "FAULT   versionlist_6.txt: cannot be fetched (HTTP 404)"},
        {"no signature", [&] { fs::remove(Android() / "versionlist_5.txt.sig"); },
         "FAULT   versionlist_5.txt.sig: missing: the package's clients refuse the unsigned list"},
        {"a signature by another key",
         [&] {
             // A well-formed signature whose key is not in the package's deploy.json, so it is
             // expected not to verify, unlike the malformed one in the next case.
             const Ed25519PrivateKey other = Ed25519PrivateKey::Generate();
             TestSupport::WriteFile(Android() / "versionlist_5.txt.sig",
                                    Platform::Bundles::VersionListSignature::Create(List(), {&other}));
         },
         "FAULT   versionlist_5.txt.sig: does not verify"},
        {"a truncated signature",
         [&] {
             // An Ed25519 signature is 64 bytes long, so 32 characters cannot hold one in full,
             // and the fault is one of form.
             TestSupport::WriteFile(Android() / "versionlist_5.txt.sig",
                                    TestSupport::ReadFile(Android() / "versionlist_5.txt.sig").substr(0, 32));
         },
         "FAULT   versionlist_5.txt.sig: malformed"},
        {"a list changed after signing",
         [&] { TestSupport::WriteFile(Android() / "versionlist_5.txt", List() + FileOnLine(1) + "|1\n"); },
         "FAULT   versionlist_5.txt.sig: does not verify"},
        {"a bundle longer than listed",
         [&] {
             // One byte more than the list says. The list and its signature stay untouched, so the
             // fault lies in the bundle alone.
             const fs::path file = Android() / FileOnLine(2);
             TestSupport::WriteFile(file, TestSupport::ReadFile(file) + "x");
         },
         "bytes, the list says"},
        {"a bundle whose bytes changed",
         [&] {
             const fs::path file = Android() / FileOnLine(2);
             std::string bytes = TestSupport::ReadFile(file);
             // Flips the lowest bit of the last byte. The length stays as listed, so only the MD5
             // can reveal the change.
             bytes.back() = static_cast<char>(bytes.back() ^ 1);
             TestSupport::WriteFile(file, bytes);
         },
         "its MD5 is"},
        {"a bundle missing", [&] { fs::remove(Android() / FileOnLine(3)); },
         "listed, but cannot be fetched (HTTP 404)"},
        {"a manifest naming a file the list does not",
         [&] {
             // Cuts the third bundle's entry out of the list, from its name through its newline,
             // while the manifest still names the file. The entry must end in a newline: find()
             // would otherwise return npos, and npos + 1 wraps to 0, which would append the whole
             // list again.
             const std::string list = List();
             const std::string line = FileOnLine(3);
             const size_t at = list.find(line);
             Resign(list.substr(0, at) + list.substr(list.find('\n', at) + 1));
         },
         "which the list does not"},
        {"a Lua module that does not compile",
         [&] {
             fs::remove_all(dir / "cdn");
             TestSupport::WriteFile(dir / "content" / "Lua" / "Logic" / "Lobby.lua",
                                    "local rooms = {\nreturn rooms\n");
             Build(dir / "content", dir / "cdn");
         },
         "FAULT   Assets/Lua/Logic/Lobby.lua.bytes: does not compile: Assets/Lua/Logic/Lobby.lua.bytes:2:"},
        {"a trusted key that does not parse",
         [&] {
             // The loop restores only the cdn folder, not the package, so this case has to stay
             // last: cases after it would run with the unusable key. "AAAA" gives the 4 characters
             // in the message, and entries are counted from 1.
             TestSupport::WriteFile(dir / "package" / "deploy.json", R"({"release_public_keys": ["AAAA"]})");
         },
         "FAULT   deploy.json: a trusted release key does not parse: release_public_keys entry 1 (4 "
         "characters)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the pristine release, so faults do not add up. The server keeps
        // running while its folder is replaced at the same path.
        fs::remove_all(dir / "cdn");
        fs::copy(dir / "pristine", dir / "cdn", fs::copy_options::recursive);
        c.spoil();
        const Checked checked = Check();
        // Exit code 1 stands for faults found in the release, as against 2 for a bad command line.
        EXPECT_EQ(checked.status, 1) << checked.output;
        EXPECT_THAT(checked.output, HasSubstr(c.finding)) << checked.output;
        EXPECT_THAT(checked.output, HasSubstr("the release FAILS"));
    }
}

TEST_F(CheckReleaseTest, WithoutAPackageTheSignatureIsOnlyCheckedForItsForm) {
    EXPECT_THAT(
        Check(false).output,
        HasSubstr(
            "WARNING versionlist_5.txt.sig: 1 signature(s), not verified: no package given (--package)"));
    // With no package, a missing signature is only a warning and the check still exits with 0.
    fs::remove(Android() / "versionlist_5.txt.sig");
    const Checked unsigned_ = Check(false);
    EXPECT_EQ(unsigned_.status, 0) << unsigned_.output;
    EXPECT_THAT(unsigned_.output, HasSubstr("WARNING versionlist_5.txt.sig: the release is unsigned"));
    // An empty signature file is not treated like a missing one: it is there but has no valid
    // form, so the check fails even without keys.
    TestSupport::WriteFile(Android() / "versionlist_5.txt.sig", "");
    EXPECT_EQ(Check(false).status, 1);
}

TEST_F(CheckReleaseTest, BadCommandLinesAreRefused) {
    // In turn: no CDN at all, an option without its value, a timeout of 0, an unknown option, and
    // a package folder that does not exist. Each must give 2, so a script can tell a wrong call
    // from a faulty release.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{},
          {"--cdn"},
          {"--cdn", "http://x", "--timeout", "0"},
          {"--what"},
          {"--cdn", "http://x", "--package", (dir / "none").string()}}) {
        std::vector<std::string> command = {REELSHELL_BINARY, "check-release"};
        command.insert(command.end(), args.begin(), args.end());
        EXPECT_EQ(TestSupport::ChildProcess::Run({.args = command, .outputFile = dir / "out.txt"},
                                                 std::chrono::seconds(10)),
                  2)
            << testing::PrintToString(args);
    }
}

}  // namespace CheckReleaseTests

namespace CheckReleaseTests {

// The sample's CDN release as this build tree made it: signed with the tree's key at build time, so the
// check passes with the key and a client of the sample package verifies the list before it downloads.
TEST(SampleReleaseTest, TheBuiltSampleReleaseIsSignedPassesTheCheckAndIsVerifiedByTheClient) {
    const fs::path build = fs::path(REELSHELL_BINARY).parent_path().parent_path();
    const fs::path keyFile = build / "sample" / "signing" / "release-key.pem.pub";
    ASSERT_TRUE(fs::exists(keyFile)) << "build the sample_content target";
    std::string publicKey = TestSupport::ReadFile(keyFile);
    // Cuts trailing newlines, since the key goes into an environment variable as one value. For
    // "abc\n" the last other character is at 2, so the text is erased from 3 on and "abc" remains.
    publicKey.erase(publicKey.find_last_not_of('\n') + 1);
    TestSupport::NginxServer cdn(build / "sample" / "cdn");
    TestSupport::TempDir dir;
    // Both processes get the same environment, so the checker and the client trust the same key.
    // The client also takes its CDN root from here, which points it at the local server.
    const std::vector<std::string> env = {"REELSHELL_RELEASE_PUBLIC_KEYS=" + publicKey,
                                          "REELSHELL_CDN_ROOTS=" + cdn.Url(),
                                          "REELSHELL_BI_CALLBACK_URL=http://127.0.0.1:9/bi/collect"};
    // The sample package is used in place and not copied; what the two processes write goes to the
    // temp folder.
    TestSupport::ChildProcess check({.args = {REELSHELL_BINARY, "check-release", "--cdn", cdn.Url(),
                                              "--package", REELSHELL_SAMPLE_PACKAGE},
                                     .env = env,
                                     .outputFile = dir / "check.txt"});
    EXPECT_EQ(check.Wait(std::chrono::seconds(60)), 0) << check.Output();
    EXPECT_THAT(check.Output(), HasSubstr("ok      versionlist_101.txt.sig: signed by trusted key 1 of 1"));

    TestSupport::ChildProcess client(
        {.args = {REELSHELL_BINARY, "--package", REELSHELL_SAMPLE_PACKAGE, "--data", (dir / "data").string(),
                  "--frames", "60", "--fps", "60"},
         .env = env,
         .outputFile = dir / "client.txt"});
    // Exit code 0 means the client found its CDN; without one, the run in the bad assets test ends
    // with 3.
    ASSERT_EQ(client.Wait(std::chrono::seconds(60)), 0) << client.Output();
    EXPECT_THAT(client.Output(),
                HasSubstr("versionlist_101.txt signature verified, signed by trusted key 1 of 1"));
    EXPECT_THAT(client.Output(), HasSubstr("res=101"));
}

}  // namespace CheckReleaseTests
