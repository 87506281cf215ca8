// Child processes as the fleet starts them: their output file, the socket they get as descriptor 3, how
// they end (code, signal, CPU, peak memory), their own process group, and that none outlives its owner.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/process/message_channel.h"
#include "platform/process/process_usage.h"
#include "platform/process/spawned_process.h"
#include "support/temp_dir.h"

namespace SpawnedProcessTests {

using Platform::MessageChannel;
using Platform::ProcessExit;
using Platform::SpawnedProcess;
using Platform::SpawnOptions;

// Runs the script with /bin/sh and hands the child FLAVOUR as its environment. A failed start is
// recorded as a test failure but does not stop the test, and the caller then gets a null pointer.
std::unique_ptr<SpawnedProcess> StartShell(const std::string& script, const std::string& output = "",
                                           int passedFd = -1) {
    std::string error;
    auto process = SpawnedProcess::Start({.args = {"/bin/sh", "-c", script},
                                          .env = {"FLAVOUR=plain"},
                                          .outputFile = output,
                                          .passedFd = passedFd},
                                         error);
    EXPECT_TRUE(process) << error;
    return process;
}

// Polls every 5 ms for at most 10 seconds, so a child that hangs fails the test instead of
// blocking it.
const ProcessExit& WaitFor(SpawnedProcess& process) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!process.Poll() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(process.LastExit()) << "the child did not end";
    // Static because the function returns a reference: after a timeout there is no exit to refer
    // to, and a local would be gone once the function returned.
    static const ProcessExit none;
    return process.LastExit() ? *process.LastExit() : none;
}

TEST(SpawnedProcessTest, EndsAreToldApartAndDescribed) {
    struct Case {
        std::string script;
        int code;
        int signal;
        std::string described;
    };
    // $$ is the shell's own pid, so the last two scripts kill the shell itself. A child ended by a
    // signal has no exit code, which is reported as -1, and one that exits has signal 0.
    const std::vector<Case> cases = {
        {"exit 0", 0, 0, "exit 0"},
        {"exit 7", 7, 0, "exit 7"},
        {"kill -KILL $$", -1, SIGKILL, "signal 9 (Killed)"},
        {"kill -SEGV $$", -1, SIGSEGV, "signal 11 (Segmentation fault)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto process = StartShell(c.script);
        const ProcessExit& ended = WaitFor(*process);
        EXPECT_EQ(ended.code, c.code);
        EXPECT_EQ(ended.signal, c.signal);
        EXPECT_EQ(ended.Describe(), c.described);
        EXPECT_EQ(ended.Clean(), c.code == 0);
        EXPECT_FALSE(process->Running());
    }
}

TEST(SpawnedProcessTest, OutputEnvironmentAndTheReportSocketReachTheChild) {
    TestSupport::TempDir dir;
    std::string error;
    auto pair = MessageChannel::CreatePair(error);
    ASSERT_TRUE(pair) << error;
    // The shell expands $FLAVOUR in the child, so "out plain" proves that the environment arrived.
    // Both stdout and stderr land in the one log file, in the order written, and the printf goes
    // to the passed socket as descriptor 3.
    auto process = StartShell("echo \"out $FLAVOUR\"; echo err >&2; printf hello >&3",
                              (dir / "log.txt").string(), pair->second.Fd());
    // The parent's copy has to go once the child has its own. While it stayed open the channel
    // would still have a live peer, and the last Receive below would give Empty instead of Closed.
    pair->second.Close();
    EXPECT_TRUE(WaitFor(*process).Clean());
    EXPECT_EQ(TestSupport::ReadFile(dir / "log.txt"), "out plain\nerr\n");
    std::string message;
    ASSERT_EQ(pair->first.Receive(message), MessageChannel::ReceiveResult::Message);
    EXPECT_EQ(message, "hello");
    // The child's end closed with it, and the parent holds no copy: the channel reads as closed.
    EXPECT_EQ(pair->first.Receive(message), MessageChannel::ReceiveResult::Closed);
}

TEST(SpawnedProcessTest, CpuAndPeakMemoryOfAnEndedChildAreKept) {
    // Some CPU, and 40 MB held by the shell itself.
    auto process = StartShell(
        "i=0; while [ $i -lt 200000 ]; do i=$((i+1)); done; v=$(head -c 40000000 /dev/zero | tr '\\0' x)");
    // In the script, tr turns the zero bytes into x because a shell variable cannot hold NUL
    // bytes. The 40,000,000 characters then sit in the shell's own memory and must show in its
    // peak, which is read after the process is gone.
    const ProcessExit& ended = WaitFor(*process);
    EXPECT_TRUE(ended.Clean());
    EXPECT_GT(ended.cpuSeconds, 0.05);
    EXPECT_GT(ended.peakRssBytes, 40'000'000);
}

TEST(SpawnedProcessTest, SignalsReachTheChildsGroupAndAnOwnerThatGoesKillsIt) {
    // With the sleep in the background and the built-in wait in front, the shell stays as the
    // process that was started, so its own end by SIGTERM can be seen.
    auto process = StartShell("sleep 30 & wait");
    const pid_t pid = process->Pid();
    EXPECT_EQ(getpgid(pid), pid) << "the child leads a process group of its own";
    process->Signal(SIGTERM);
    EXPECT_EQ(WaitFor(*process).signal, SIGTERM);

    // An ignored signal stays ignored in programs the shell starts, so once the trap is set
    // SIGTERM ends neither the shell nor its sleep; the owner needs something stronger.
    auto stubborn = StartShell("trap '' TERM; sleep 30");
    const pid_t stubbornPid = stubborn->Pid();
    stubborn.reset();
    // Signal 0 sends nothing and only asks whether the pid exists. A killed child that nobody has
    // waited for still exists as a zombie, so this also requires the owner's destructor to reap
    // it.
    EXPECT_NE(kill(stubbornPid, 0), 0) << "the child outlived its owner";
}

TEST(SpawnedProcessTest, AProgramThatCannotStartSaysWhy) {
    std::string error;
    EXPECT_FALSE(SpawnedProcess::Start({.args = {"/no/such/program"}}, error));
    EXPECT_NE(error.find("/no/such/program"), std::string::npos) << error;
    // Default options hold no arguments, so there is no path to name and the error has a fixed
    // text of its own.
    EXPECT_FALSE(SpawnedProcess::Start({}, error));
    EXPECT_EQ(error, "no program given");
}

TEST(ProcessUsageTest, ReadsResidentProportionalMemoryAndCpuOfALiveProcess) {
    auto process = StartShell("i=0; while [ $i -lt 100000 ]; do i=$((i+1)); done; sleep 30");
    // Gives the counting loop time to use some CPU before the sample; the sleep after the loop
    // keeps the process alive to be read.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::optional<Platform::ProcessUsageSample> sample =
        Platform::ProcessUsage::Read(process->Pid(), true);
    ASSERT_TRUE(sample);
    EXPECT_GT(sample->rssBytes, 100'000);
    EXPECT_GT(sample->pssBytes, 0);
    // Proportional memory counts a page shared by n processes as 1/n of a page, so it can equal
    // resident memory but not exceed it.
    EXPECT_LE(sample->pssBytes, sample->rssBytes);
    EXPECT_GT(sample->cpuSeconds, 0);
    const std::optional<Platform::ProcessUsageSample> cheap =
        Platform::ProcessUsage::Read(process->Pid(), false);
    ASSERT_TRUE(cheap);
    // -1 marks proportional memory that was not asked for, so it cannot be mistaken for a measured
    // 0.
    EXPECT_EQ(cheap->pssBytes, -1);
    process->Signal(SIGKILL);
    // SIGKILL does not take effect at once, and without this wait the read below could still find
    // the process.
    WaitFor(*process);
    EXPECT_FALSE(Platform::ProcessUsage::Read(process->Pid(), true));
}

}  // namespace SpawnedProcessTests
