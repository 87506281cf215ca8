// Boots the real reelshell program on the sample package, as a user would, with a loopback endpoint
// standing in for the BI collector.
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/crypto/rsa_private_key.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"

namespace {

// exitCode stays -1 when no pipe could be made. Otherwise it is the child's own exit code, or 128
// plus the signal number, so a run ended by SIGKILL (9) reads as 137.
struct RunResult {
    int exitCode = -1;
    std::string output;
};

// Runs reelshell with the given arguments and environment additions, capturing stdout and stderr.
RunResult RunReelshell(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        // Both streams share one pipe, so the log and any error text arrive as one output.
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        // putenv keeps the pointer instead of copying the text. That holds here because env
        // outlives the loop and execv copies the environment into the new program.
        for (const std::string& e : env) {
            putenv(const_cast<char*>(e.c_str()));
        }
        std::vector<char*> argv{const_cast<char*>(REELSHELL_BINARY)};
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        execv(REELSHELL_BINARY, argv.data());
        // Reached only when execv fails. _exit ends the forked copy without running the test
        // program's exit handlers, and 127 reaches the caller as the exit code.
        _exit(127);
    }
    // The parent has to give up its write end. While it stays open the pipe has a writer, and the
    // read loop below would not see the end of the output.
    close(pipeFds[1]);
    RunResult result;
    std::array<char, 4096> buffer{};
    ssize_t n = 0;
    // The pipe is drained before waitpid. In the other order a child with more output than the
    // pipe holds would block on its write while the parent blocks on the child.
    while ((n = read(pipeFds[0], buffer.data(), buffer.size())) > 0) {
        result.output.append(buffer.data(), static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// Takes one JSON document per line. A missing file gives an empty vector because the first getline
// fails, while a line that is not valid JSON, an empty one included, makes parse throw.
std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

// A package whose boot scene is damaged (an overflowing number, a nesting no stack survives) ends the run at
// once with the reason, where it used to crash or idle with status 0.
TEST(SampleBootTest, ADamagedBootSceneEndsTheRunWithItsReason) {
    const std::filesystem::path fixtures =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "platform" / "json" / "fixtures";
    for (const char* fixture : {"number_overflow.json", "nested_20000.json"}) {
        SCOPED_TRACE(fixture);
        TestSupport::TempDir dir;
        std::filesystem::copy(REELSHELL_SAMPLE_PACKAGE, dir / "package",
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy_file(fixtures / fixture, dir / "package" / "Scenes" / "Boot.json",
                                   std::filesystem::copy_options::overwrite_existing);
        const RunResult run = RunReelshell(
            {"--package", (dir / "package").string(), "--data", (dir / "data").string(), "--frames", "30"},
            {});
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("Scene 'Boot' couldn't be loaded: "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("the Boot scene of "), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("quit after"), std::string::npos) << run.output;
    }
}

TEST(SampleBootTest, SampleBootsReportsToTheCollectorAndQuitsCleanly) {
    TestSupport::TempDir dir;
    TestSupport::HttpTestServer collector;
    collector.SetResponse("/bi/collect", {.status = 200, .body = "{}"});
    const std::string url = collector.Url("/bi/collect?access_token=secret-in-query");

    // No CDN answers in 30 frames: the run ends before the game started, which is a failed run.
    const RunResult run =
        RunReelshell({"--package", REELSHELL_SAMPLE_PACKAGE, "--data", dir.Str(), "--frames", "30"},
                     {"REELSHELL_BI_CALLBACK_URL=" + url});
    ASSERT_EQ(run.exitCode, 3) << run.output;
    EXPECT_NE(run.output.find("reelshell: the game did not start (update state "), std::string::npos)
        << run.output;

    EXPECT_NE(run.output.find("AppInfo: Google"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Checking game resources"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("quit after 30 frames"), std::string::npos);
    EXPECT_EQ(run.output.find("secret-in-query"), std::string::npos) << "the access token reached the log";

    ASSERT_TRUE(collector.WaitForRequests(2, std::chrono::seconds(5)));
    std::vector<std::string> events;
    for (const auto& request : collector.Requests()) {
        events.push_back(nlohmann::json::parse(request.body)["event"].get<std::string>());
    }
    EXPECT_NE(std::find(events.begin(), events.end(), "bi_game_start"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "bi_first_loading_start"), events.end());

    std::vector<std::string> calls;
    for (const auto& line : ReadJsonLines(dir.Path() / "service.log.jsonl")) {
        calls.push_back(line["service"].get<std::string>() + "." + line["call"].get<std::string>());
    }
    EXPECT_NE(std::find(calls.begin(), calls.end(), "UpdateMachine.Start"), calls.end());
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "settings.db"));
}

// The lines of `output` that contain `fragment`.
std::vector<std::string> LinesWith(const std::string& output, const std::string& fragment) {
    // Lines keep their order in the output, so index 0 is the earliest match. A line counts once
    // even if the fragment occurs in it twice, and a result size is therefore a number of lines.
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find(fragment) != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(SampleBootTest, SampleScriptsStartRunTheirFramesAndSeeTheQuit) {
    TestSupport::TempDir dir;
    TestSupport::HttpTestServer cdn;
    // The packaged resources are the current ones: the update run goes straight to the game start.
    cdn.SetResponse(
        "/Android/version.json",
        {.body = nlohmann::json{{"Online",
                                 {{"BundleVersion", "1.0.0"}, {"ResVersion", 100}, {"ServerCode", "s1"}}}}
                     .dump()});
    TestSupport::HttpTestServer collector;
    collector.SetResponse("/bi/collect", {.status = 200, .body = "{}"});

    // At 240 frames per second, whatever the boot sets, the run takes two seconds rather than eight.
    const RunResult run = RunReelshell(
        {"--package", REELSHELL_SAMPLE_PACKAGE, "--data", dir.Str(), "--frames", "480", "--fps", "240"},
        {"REELSHELL_CDN_ROOTS=" + cdn.Url(""), "REELSHELL_BI_CALLBACK_URL=" + collector.Url("/bi/collect")});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // The first domain asks for the reboot at its frame 120: the scripts load and start once per domain.
    ASSERT_EQ(LinesWith(run.output, "sample Common.Main: loaded (").size(), 2u) << run.output;
    const std::vector<std::string> started = LinesWith(run.output, "sample GameMain: started (settings {");
    ASSERT_EQ(started.size(), 2u) << run.output;
    EXPECT_NE(started[0].find("framed behind header 00 00 00 "), std::string::npos) << started[0];
    // A frame line every 60 frames of the game, not one per frame.
    const std::vector<std::string> frames = LinesWith(run.output, "sample event: frame ");
    ASSERT_GE(frames.size(), 2u) << run.output;
    EXPECT_LE(frames.size(), 480u / 60u) << run.output;
    EXPECT_NE(frames[0].find("sample event: frame 60, "), std::string::npos) << frames[0];
    EXPECT_NE(frames[1].find("sample event: frame 120, "), std::string::npos) << frames[1];
    // 60 frames at 240 per second are a quarter of a second of game time; at the boot's 60 they would be at
    // least one. The frames run on the wall clock, and a sanitizer build on two busy cores spends about 10 ms
    // on each of the first ones (the boot draws and writes its screenshot), so the bound sits just below one.
    const double gameSeconds = std::stod(frames[0].substr(frames[0].find("frame 60, ") + 10));
    EXPECT_LT(gameSeconds, 0.95) << frames[0];
    EXPECT_EQ(LinesWith(run.output, "sample GameMain: reboot requested after 120 frames").size(), 1u)
        << run.output;
    EXPECT_EQ(LinesWith(run.output, "sample GameMain: reboot").size(), 1u) << run.output;
    // No game server in this run: the sample stays offline without a word about it.
    EXPECT_TRUE(LinesWith(run.output, "sample net:").empty()) << run.output;
    EXPECT_EQ(LinesWith(run.output, "sample GameMain: quit after ").size(), 1u) << run.output;
    EXPECT_TRUE(LinesWith(run.output, "zLua").empty()) << run.output;
    EXPECT_TRUE(LinesWith(run.output, "Load lua script failed").empty()) << run.output;
    EXPECT_NE(run.output.find("quit after 480 frames"), std::string::npos) << run.output;
}

// tools/devserver, built next to the test programs, as a child process on a free port; stopped with the
// object. The client's key pair is made per process: the server gets the public half.
class DevServer {
  public:
    // Starts the server and returns once it has announced its port. The key file must be written
    // before the fork, since the child gets its path as an argument. On failure the object still
    // exists with port 0, which the caller has to check.
    DevServer(const std::filesystem::path& dir, const std::string& iv) {
        const std::filesystem::path publicKey = dir / "client.pub";
        TestSupport::WriteFile(publicKey, Key().PublicKeyPem());
        // The program is located from the running test binary: /build/tests/app_test goes up two
        // levels to /build and gives /build/tools/devserver.
        const std::string program =
            (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" /
             "devserver")
                .string();
        // Error output goes to a file in the test's directory, which keeps it apart from the port
        // announcement on the pipe.
        const std::string errors = (dir / "devserver.err").string();
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            // Has the kernel kill the server if the thread that forked it ends first, for instance
            // in a crash that skips the destructor. The setting survives the exec below.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            if (freopen(errors.c_str(), "w", stderr) == nullptr) {
                // 126 marks a failed redirection, as distinct from 127 for a failed exec.
                _exit(126);
            }
            execl(program.c_str(), program.c_str(), "--port", "0", "--client-public-key", publicKey.c_str(),
                  "--iv", iv.c_str(), "--verbose", static_cast<char*>(nullptr));
            _exit(127);
        }
        // With the parent's write end closed, a server that dies early makes read return 0 and
        // ends the loop below instead of leaving it to the timeout.
        close(out[1]);
        // The first line is "listening on 127.0.0.1:PORT".
        std::string line;
        char c = 0;
        // Reads one byte at a time up to the newline. The 10 seconds apply to each byte, not to
        // the whole line, and a timeout, an error or the end of the stream leaves the line
        // incomplete.
        while (line.find('\n') == std::string::npos) {
            pollfd readable{out[0], POLLIN, 0};
            if (poll(&readable, 1, 10000) <= 0 || read(out[0], &c, 1) != 1) {
                break;
            }
            line += c;
        }
        close(out[0]);
        const size_t colon = line.rfind(':');
        if (line.rfind("listening on 127.0.0.1:", 0) == 0 && colon != std::string::npos) {
            port_ = std::stoi(line.substr(colon + 1));
        }
    }
    ~DevServer() {
        // The guard matters beyond tidiness: kill with -1 would signal every process the user may
        // signal. The waitpid afterwards reaps the child and makes sure the server is gone before
        // the temporary directory, which is declared earlier in the test, is removed.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would stop and reap the same process a second time.
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    int Port() const { return port_; }
    static const Platform::Crypto::RsaPrivateKey& Key() {
        // Generated on first use and then shared by every caller in the process, so the public
        // half given to the server and the private half given to reelshell belong together.
        static const Platform::Crypto::RsaPrivateKey key = Platform::Crypto::RsaPrivateKey::Generate(2048);
        return key;
    }

  private:
    pid_t pid_ = -1;
    // 0 means that no port was announced.
    int port_ = 0;
};

TEST(SampleBootTest, SampleSpinsAgainstTheDevServerSurvivesItsDropAndQuitsCleanly) {
    TestSupport::TempDir dir;
    TestSupport::HttpTestServer cdn;
    cdn.SetResponse(
        "/Android/version.json",
        {.body = nlohmann::json{{"Online",
                                 {{"BundleVersion", "1.0.0"}, {"ResVersion", 100}, {"ServerCode", "s1"}}}}
                     .dump()});
    TestSupport::HttpTestServer collector;
    collector.SetResponse("/bi/collect", {.status = 200, .body = "{}"});
    // Both ends get the same value, the server by its argument and reelshell by its environment.
    const std::string iv = "6543210987654321";
    DevServer server(dir.Path(), iv);
    ASSERT_GT(server.Port(), 0) << "the dev server did not start";

    // The program's data goes into a subdirectory, apart from the key file and the error file that
    // DevServer puts in the directory itself.
    const RunResult run = RunReelshell(
        {"--package", REELSHELL_SAMPLE_PACKAGE, "--data", (dir.Path() / "data").string(), "--frames", "400"},
        {"REELSHELL_CDN_ROOTS=" + cdn.Url(""), "REELSHELL_BI_CALLBACK_URL=" + collector.Url("/bi/collect"),
         "REELSHELL_SAMPLE_GAME_SERVER=127.0.0.1:" + std::to_string(server.Port()),
         "REELSHELL_SOCKET_RSA_PRIVATE_KEY_XML=" + DevServer::Key().ToXml(),
         "REELSHELL_SOCKET_AES_IV=" + iv});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // Two lines, one for each domain, as in the offline run.
    EXPECT_EQ(LinesWith(run.output, "sample GameMain: app com.example.reelshell (channel ").size(), 2u)
        << run.output;
    EXPECT_EQ(LinesWith(run.output, "sample GameMain: update screen at 100%, closed").size(), 2u)
        << run.output;
    // Online in the domain after the reboot only: one session.
    EXPECT_EQ(LinesWith(run.output, "sample net: connecting to 127.0.0.1:").size(), 1u) << run.output;
    const std::vector<std::string> spins = LinesWith(run.output, "sample net: spin ");
    ASSERT_EQ(spins.size(), 5u) << run.output;
    // The index fixes the order, so the first match has to be spin 1 and the last spin 5.
    // MatchesRegex covers the whole line, so nothing may follow the win amount.
    for (size_t i = 0; i < spins.size(); ++i) {
        EXPECT_THAT(spins[i],
                    testing::MatchesRegex(".*sample net: spin " + std::to_string(i + 1) +
                                          ": reels [0-9] [0-9] [0-9] [0-9] [0-9], bet 5, win [0-9]+"));
    }
    // The drop comes between the third and the fourth spin, and the reconnect is followed by a connect.
    const size_t drop = run.output.find("sample net: closed (");
    const size_t reconnect = run.output.find("sample net: reconnecting");
    // Must come before the comparisons: npos is the largest size_t, so a missing drop would make
    // "spin 3 before the drop" true by itself.
    ASSERT_NE(drop, std::string::npos) << run.output;
    ASSERT_NE(reconnect, std::string::npos) << run.output;
    EXPECT_LT(run.output.find("sample net: spin 3:"), drop);
    EXPECT_LT(reconnect, run.output.find("sample net: spin 4:"));
    // One line for the first connection and one for the reconnect, although "connecting to"
    // appears once.
    EXPECT_EQ(LinesWith(run.output, "sample net: connected (0, ").size(), 2u) << run.output;
    EXPECT_EQ(LinesWith(run.output, "sample net: session over (all spins played): 5 spin(s), 1 reconnect(s)")
                  .size(),
              1u)
        << run.output;
    EXPECT_EQ(LinesWith(run.output, "sample net: connection disposed").size(), 1u) << run.output;
    // The drop is part of a normal session, so it may not be logged as an error either.
    EXPECT_TRUE(LinesWith(run.output, "[ERROR]").empty()) << run.output;
    EXPECT_TRUE(LinesWith(run.output, "zLua").empty()) << run.output;
    EXPECT_NE(run.output.find("quit after 400 frames"), std::string::npos) << run.output;
    // Forty characters from inside the key's XML stand for the whole of it: a log that contained
    // the complete text would contain this piece too.
    EXPECT_EQ(run.output.find(DevServer::Key().ToXml().substr(20, 40)), std::string::npos)
        << "key in the log";
}

TEST(SampleBootTest, SignalEndsTheRunThroughTheQuitEvent) {
    TestSupport::TempDir dir;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        const std::string data = dir.Str();
        execl(REELSHELL_BINARY, REELSHELL_BINARY, "--package", REELSHELL_SAMPLE_PACKAGE, "--data",
              data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    // Wait until the boot has run, then ask the process to stop; a run that never gets there is killed.
    std::string output;
    std::array<char, 4096> buffer{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (output.find("boot done") == std::string::npos) {
        pollfd readable{pipeFds[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            close(pipeFds[0]);
            FAIL() << "the boot did not finish within 30 s:\n" << output;
        }
        const ssize_t n = read(pipeFds[0], buffer.data(), buffer.size());
        ASSERT_GT(n, 0) << output;
        output.append(buffer.data(), static_cast<size_t>(n));
    }
    kill(child, SIGTERM);
    ssize_t n = 0;
    while ((n = read(pipeFds[0], buffer.data(), buffer.size())) > 0) {
        output.append(buffer.data(), static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    // Stopped before any CDN could answer: a clean quit, and a run in which the game never started.
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_NE(output.find("Quit on SIGTERM"), std::string::npos) << output;
    EXPECT_NE(output.find("reelshell: the game did not start"), std::string::npos) << output;
}

}  // namespace
