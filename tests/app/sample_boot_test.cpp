// Boots the real reelshell program on the sample package, as a user would, with a loopback endpoint
// standing in for the BI collector.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/http_test_server.h"
#include "support/temp_dir.h"

namespace {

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
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        for (const std::string& e : env) {
            putenv(const_cast<char*>(e.c_str()));
        }
        std::vector<char*> argv{const_cast<char*>(REELSHELL_BINARY)};
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(REELSHELL_BINARY, argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    RunResult result;
    std::array<char, 4096> buffer{};
    ssize_t n = 0;
    while ((n = read(pipeFds[0], buffer.data(), buffer.size())) > 0) {
        result.output.append(buffer.data(), static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

TEST(SampleBootTest, SampleBootsReportsToTheCollectorAndQuitsCleanly) {
    TestSupport::TempDir dir;
    TestSupport::HttpTestServer collector;
    collector.SetResponse("/bi/collect", {.status = 200, .body = "{}"});
    const std::string url = collector.Url("/bi/collect?access_token=secret-in-query");

    const RunResult run =
        RunReelshell({"--package", REELSHELL_SAMPLE_PACKAGE, "--data", dir.Str(), "--frames", "30"},
                     {"REELSHELL_BI_CALLBACK_URL=" + url});
    ASSERT_EQ(run.exitCode, 0) << run.output;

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

    const RunResult run = RunReelshell(
        {"--package", REELSHELL_SAMPLE_PACKAGE, "--data", dir.Str(), "--frames", "240"},
        {"REELSHELL_CDN_ROOTS=" + cdn.Url(""), "REELSHELL_BI_CALLBACK_URL=" + collector.Url("/bi/collect")});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    ASSERT_EQ(LinesWith(run.output, "sample Common.Main: loaded (").size(), 1u) << run.output;
    const std::vector<std::string> started = LinesWith(run.output, "sample GameMain: started (settings {");
    ASSERT_EQ(started.size(), 1u) << run.output;
    EXPECT_NE(started[0].find("framed behind header 00 00 00 "), std::string::npos) << started[0];
    // A frame line every 60 frames of the game, not one per frame.
    const std::vector<std::string> frames = LinesWith(run.output, "sample event: frame ");
    ASSERT_GE(frames.size(), 2u) << run.output;
    EXPECT_LT(frames.size(), 4u) << run.output;
    EXPECT_NE(frames[0].find("sample event: frame 60, "), std::string::npos) << frames[0];
    EXPECT_NE(frames[1].find("sample event: frame 120, "), std::string::npos) << frames[1];
    // One reboot line: requested, or not available while scripts have no binding to ask with.
    EXPECT_EQ(LinesWith(run.output, "sample GameMain: reboot").size(), 1u) << run.output;
    EXPECT_EQ(LinesWith(run.output, "sample GameMain: quit after ").size(), 1u) << run.output;
    EXPECT_TRUE(LinesWith(run.output, "zLua").empty()) << run.output;
    EXPECT_TRUE(LinesWith(run.output, "Load lua script failed").empty()) << run.output;
    EXPECT_NE(run.output.find("quit after 240 frames"), std::string::npos) << run.output;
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
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(output.find("Quit on SIGTERM"), std::string::npos) << output;
}

}  // namespace
