/*
 * Exercises the restart, settings and store-opening actions with small shell scripts in the role
 * of the opener program, and checks what those scripts received. The fixture writes a recording
 * script, a test names it in the deployment settings, OpenMarket starts it, and Finish waits for
 * its end before the recorded arguments are read back. Settings, recent log lines and environment
 * belong to the whole process, so the fixture resets them around the tests. Exit status and
 * inherited environment are checked by launching scripts directly.
 */
#include "platform/device/app_actions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "platform/device/deploy_settings.h"
#include "platform/device/opener_program.h"
#include "platform/device/scoped_env.h"
#include "platform/sdk/service_log.h"
#include "support/engine_fixture.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;
using TestSupport::ReadFile;
using TestSupport::WriteFile;

constexpr auto kProcessLimit = std::chrono::seconds(20);

// The opener writes how many arguments it got, then each one followed by a NUL, to "argv.out" beside it.
class AppActionsTest : public TestSupport::EngineTest {
  protected:
    AppActionsTest() {
        // An environment value wins over a loaded setting, so one left in the developer's shell
        // would override whatever UseOpener configures.
        env_.Unset(DeploySettings::EnvironmentName(AppActions::OpenerSetting));
        ServiceLog::ClearRecent();
        WriteFile(script(),
                  "#!/bin/sh\n"
                  "out=\"$(dirname \"$0\")/argv.out\"\n"
                  "printf '%s\\n' \"$#\" > \"$out\"\n"
                  "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$out\"; done\n"
                  "exit 0\n");
        fs::permissions(script(), fs::perms::owner_all);
    }
    // Loaded settings outlive the fixture object; without this the next test would start with this
    // one's opener.
    ~AppActionsTest() override { DeploySettings::Clear(); }

    fs::path script() const { return dir / "tools" / "opener.sh"; }

    // Going through the JSON library escapes quotes and backslashes in the path. A failing
    // ASSERT_TRUE leaves only this helper, and the calling test continues.
    void UseOpener(const std::string& program) {
        ASSERT_TRUE(DeploySettings::LoadFromText(nlohmann::json{{"store_opener", program}}.dump()));
    }

    // Waits for the opener and returns its exit status. The failure value -1 cannot be confused
    // with a real result, since statuses are not negative. The time limit keeps a hanging script
    // from blocking the whole run.
    static int Finish(const std::optional<std::shared_future<int>>& run) {
        if (!run) {
            ADD_FAILURE() << "no opener was started";
            return -1;
        }
        if (run->wait_for(kProcessLimit) != std::future_status::ready) {
            ADD_FAILURE() << "the opener did not end in time";
            return -1;
        }
        return run->get();
    }

    std::vector<std::string> ArgumentsSeen() const {
        const std::string text = ReadFile(dir / "tools" / "argv.out");
        const size_t newline = text.find('\n');
        std::vector<std::string> out{text.substr(0, newline)};
        size_t start = newline + 1;
        for (size_t nul = text.find('\0', start); nul != std::string::npos; nul = text.find('\0', start)) {
            out.push_back(text.substr(start, nul - start));
            start = nul + 1;
        }
        return out;
    }

    TestSupport::ScopedEnv env_;
};

TEST_F(AppActionsTest, ActionsAreRecordedInTheServiceLog) {
    AppActions::RestartApp();
    AppActions::OpenSettings();
    // With no opener configured nothing is started, which nullopt tells the caller, yet the call
    // is still logged.
    EXPECT_EQ(AppActions::OpenMarket("market://details?id=a.b"), std::nullopt);

    const std::vector<nlohmann::json> lines = ServiceLog::Recent();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["service"], "CrossPlatform");
    EXPECT_EQ(lines[0]["call"], "RestartApp");
    EXPECT_EQ(lines[1]["call"], "OpenSettings");
    EXPECT_EQ(lines[2]["call"], "OpenMarket");
    EXPECT_EQ(lines[2]["args"]["url"], "market://details?id=a.b");
    EXPECT_NE(ReadFile(ServiceLog::FilePath()).find("\"OpenMarket\""), std::string::npos);
}

TEST_F(AppActionsTest, TheOpenerGetsTheUrlAsOneArgumentWithoutAShell) {
    UseOpener(script().string());
    const std::string marker = (dir / "injected").string();
    // Each shell construct here would create the marker file or split the text if a shell ever
    // parsed the URL. The test therefore needs both checks: one unchanged argument, and no marker.
    const std::string url = "https://store.example/app?id=1&x=\"two words\" 'q' ; touch " + marker +
                            " $(touch " + marker + ") `touch " + marker + "` | cat \\ *";
    EXPECT_EQ(Finish(AppActions::OpenMarket(url)), 0);

    const std::vector<std::string> seen = ArgumentsSeen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "1");
    EXPECT_EQ(seen[1], url);
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(AppActionsTest, ARelativeOpenerIsLookedUpInThePackageNeverOnThePath) {
    WriteFile(dir / "package" / "bin" / "open.sh", ReadFile(script()));
    fs::permissions(dir / "package" / "bin" / "open.sh", fs::perms::owner_all);
    UseOpener("bin/open.sh");
    EXPECT_EQ(Finish(AppActions::OpenMarket("market://x")), 0);
    // The script writes beside itself, so the place of argv.out proves that the copy inside the
    // package was the one that ran.
    EXPECT_TRUE(fs::exists(dir / "package" / "bin" / "argv.out"));

    UseOpener("sh");  // would run /bin/sh if PATH were searched
    EXPECT_THROW(AppActions::OpenMarket("market://x"), System::IOException);
}

TEST_F(AppActionsTest, BadUrlsAndMissingOpenersReachTheCaller) {
    UseOpener(script().string());
    // The rejected forms are an empty text, texts starting with a dash, which a program could take
    // for options, and one with an embedded NUL, which would end a C argument early. The explicit
    // length 12 keeps the NUL and the "b" after it.
    const std::vector<std::string> urls = {"", "--help", "-x", std::string("market://a\0b", 12)};
    for (const std::string& url : urls) {
        EXPECT_THROW(AppActions::OpenMarket(url), System::ArgumentException) << url;
    }
    UseOpener((dir / "nothing-here").string());
    EXPECT_THROW(AppActions::OpenMarket("market://x"), System::IOException);
    // Every attempt is still on record.
    EXPECT_EQ(ServiceLog::Recent().size(), 5u);
}

TEST_F(AppActionsTest, TheExitStatusOfTheOpenerIsReportedNotAwaited) {
    WriteFile(dir / "fail.sh", "#!/bin/sh\nexit 3\n");
    fs::permissions(dir / "fail.sh", fs::perms::owner_all);
    EXPECT_EQ(Finish(OpenerProgram::Launch((dir / "fail.sh").string(), "x")), 3);
    // The warning is counted right after Finish returns, so it has to be logged before the future
    // becomes ready.
    EXPECT_EQ(log.Count(LogType::Warning, "ended with status 3"), 1u);

    WriteFile(dir / "killed.sh", "#!/bin/sh\nkill -9 $$\n");
    fs::permissions(dir / "killed.sh", fs::perms::owner_all);
    // Death by a signal is reported the way shells do it, as 128 plus the signal number: SIGKILL
    // is 9, giving 137.
    EXPECT_EQ(Finish(OpenerProgram::Launch((dir / "killed.sh").string(), "x")), 128 + 9);
}

// Secrets of the deployment may be given through the environment; an opener is someone else's program and
// gets the environment without them.
TEST_F(AppActionsTest, TheOpenerNeverInheritsSecretSettings) {
    env_.Set("REELSHELL_SOCKET_RSA_PRIVATE_KEY_XML", "<RSAKeyValue>secret</RSAKeyValue>");
    env_.Set("REELSHELL_SOCKET_IV", "0123456789abcdef");
    env_.Set("REELSHELL_ADJUST_APP_TOKEN", "tok");
    // This setting is not secret and must get through, which shows that the filter does not simply
    // drop every variable with the common prefix.
    env_.Set("REELSHELL_CDN_ROOTS", "https://cdn.test");
    WriteFile(dir / "env.sh", "#!/bin/sh\nenv > \"$(dirname \"$0\")/env.out\"\n");
    fs::permissions(dir / "env.sh", fs::perms::owner_all);
    EXPECT_EQ(Finish(OpenerProgram::Launch((dir / "env.sh").string(), "x")), 0);
    const std::string environment = ReadFile(dir / "env.out");
    for (const char* secret : {"REELSHELL_SOCKET_RSA_PRIVATE_KEY_XML", "REELSHELL_SOCKET_IV",
                               "REELSHELL_ADJUST_APP_TOKEN", "secret", "0123456789abcdef"}) {
        EXPECT_EQ(environment.find(secret), std::string::npos) << secret;
    }
    EXPECT_NE(environment.find("REELSHELL_CDN_ROOTS=https://cdn.test"), std::string::npos);
    EXPECT_NE(environment.find("PATH="), std::string::npos) << "the rest of the environment is kept";
}

TEST_F(AppActionsTest, TheStartUpLineShowsTheValuesInForceWithoutSecrets) {
    ASSERT_TRUE(DeploySettings::LoadFromText(
        R"({"cdn_roots": ["http://127.0.0.1:1"], "socket_iv": "abc", "bi_callback_url": "http://h/c?token=t"})"));
    // Both names are also in the loaded text, so the line must show the environment's values,
    // marked "(env)". The callback address comes from the text alone and loses only what follows
    // its "?".
    env_.Set("REELSHELL_CDN_ROOTS", "https://from.env");
    env_.Set("REELSHELL_SOCKET_IV", "from-env-secret");
    const std::string line = DeploySettings::DescribeForLog();
    EXPECT_NE(line.find("cdn_roots=https://from.env (env)"), std::string::npos) << line;
    EXPECT_NE(line.find("socket_iv=*** (env)"), std::string::npos) << line;
    EXPECT_NE(line.find("bi_callback_url=http://h/c?***"), std::string::npos) << line;
    EXPECT_EQ(line.find("from-env-secret"), std::string::npos) << line;
    EXPECT_EQ(line.find("abc"), std::string::npos) << line;
}

}  // namespace
}  // namespace Platform
