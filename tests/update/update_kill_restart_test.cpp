// The real reelshell program updating from a real nginx, killed (SIGKILL) in the middle of a download and
// started again: the installed version stays the old one until a complete, verified update, and the second
// run resumes the partial files with range requests instead of fetching them again.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "boot_screen_fixture.h"
#include "game_release_fixture.h"
#include "support/child_process.h"
#include "support/nginx_server.h"
#include "support/temp_dir.h"

using TestSupport::ChildProcess;
using TestSupport::NginxServer;
using UpdateTests::GameRelease;

namespace {

namespace fs = std::filesystem;

constexpr size_t ART_BYTES = 2 * 1024 * 1024;
// A 2 MiB bundle takes some 16 s at this rate: the kill lands long before either art bundle is complete.
constexpr int64_t KILL_TEST_BYTES_PER_SECOND = 128 * 1024;
constexpr int64_t KILL_AFTER_BYTES = 64 * 1024;
constexpr std::chrono::seconds RUN_LIMIT{30};
constexpr std::chrono::milliseconds POLL_INTERVAL{5};

class UpdateKillRestartTest : public ::testing::Test {
  protected:
    UpdateKillRestartTest() : release(root / "release", ART_BYTES) {
        // The sample app's package, with the test game's bundles in place of the sample's.
        const fs::path sample = UpdateTests::SamplePackage();
        fs::create_directories(Package());
        for (const char* part : {"Scenes", "Resources"}) {
            fs::copy(sample / part, Package() / part, fs::copy_options::recursive);
        }
        fs::copy_file(sample / "deploy.json", Package() / "deploy.json");
        packaged = release.BuildPackaged(Package(), Cdn());
    }

    fs::path Package() const { return root / "package"; }
    fs::path Data() const { return root / "data"; }
    fs::path Bundles() const { return Data() / "Bundles"; }
    fs::path Cdn() const { return root / "cdn"; }

    // reelshell on the package and data folder, with the CDN (and every analytics endpoint) at `server`.
    std::unique_ptr<ChildProcess> StartShell(const NginxServer& server, const std::string& runName) {
        return std::make_unique<ChildProcess>(ChildProcess::Options{
            .args = {UpdateTests::BuiltProgram("REELSHELL_BINARY", "src/reelshell").string(), "--package",
                     Package().string(), "--data", Data().string()},
            .env = {"REELSHELL_CDN_ROOTS=" + server.Url(), "REELSHELL_BI_CALLBACK_URL=" + server.Url("/bi")},
            .outputFile = root / (runName + ".txt")});
    }

    // Polls real progress (files, output) of a running process; false when it ended or took too long.
    static bool WaitFor(ChildProcess& shell, const std::function<bool()>& condition) {
        const auto limit = std::chrono::steady_clock::now() + RUN_LIMIT;
        while (!condition()) {
            if (!shell.IsRunning() || std::chrono::steady_clock::now() > limit) {
                return false;
            }
            std::this_thread::sleep_for(POLL_INTERVAL);
        }
        return true;
    }
    // Ends a run that did what it was started for. How cleanly the process exits is the app tests' concern.
    static void Quit(ChildProcess& shell) {
        shell.Signal(SIGTERM);
        EXPECT_TRUE(shell.Wait(RUN_LIMIT).has_value()) << shell.Output();
    }

    std::string Read(const fs::path& path) const {
        return fs::exists(path) ? TestSupport::ReadFile(path) : "";
    }
    std::string Installed() const { return Read(Data() / "res_version.txt"); }
    // The manifest hash that versions.json names; a file that is not well-formed says so.
    std::string RecordedManifestHash() const {
        const nlohmann::json versions =
            nlohmann::json::parse(Read(Bundles() / "versions.json"), nullptr, false);
        if (!versions.is_object() || !versions.contains("versions") || !versions["versions"].is_array() ||
            versions["versions"].size() != 1) {
            return "<not well-formed>";
        }
        return versions["versions"][0].value("hash", "");
    }
    static std::string HashOfManifest(const std::string& file) {
        return file.substr(5, file.size() - 5 - 5);  // main_<hash>.json
    }
    int64_t Size(const fs::path& path) const {
        std::error_code error;
        const auto size = fs::file_size(path, error);
        return error ? -1 : static_cast<int64_t>(size);
    }
    std::vector<std::string> PartFiles() const {
        std::vector<std::string> parts;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(Bundles(), error)) {
            if (entry.path().extension() == ".part") {
                parts.push_back(entry.path().filename().string());
            }
        }
        return parts;
    }

    TestSupport::TempDir root;
    GameRelease release;
    UpdateTests::BuiltRelease packaged;
};

TEST_F(UpdateKillRestartTest, AKilledDownloadKeepsTheOldVersionAndTheRestartResumesItsPartialFiles) {
    // A device that has run release 100 once: its version record and manifest record exist.
    {
        NginxServer cdn(Cdn());
        const auto shell = StartShell(cdn, "run-100");
        ASSERT_TRUE(WaitFor(*shell, [&] {
            return shell->Output().find("started on resources 100") != std::string::npos;
        })) << shell->Output();
        Quit(*shell);
    }
    ASSERT_EQ(Installed(), "100");
    const std::string oldManifest = HashOfManifest(packaged.list.manifestFile);
    ASSERT_EQ(RecordedManifestHash(), oldManifest);

    // Release 101 goes live; the CDN is slow; the process dies mid-download.
    const UpdateTests::BuiltRelease next = release.BuildNext(Cdn());
    std::vector<std::string> art;
    for (const std::string& bundle : GameRelease::ArtBundles()) {
        art.push_back(next.fileOf.at(bundle));
    }
    std::map<std::string, int64_t> partAtKill;
    {
        NginxServer slow(Cdn(), {.limitRate = KILL_TEST_BYTES_PER_SECOND});
        const auto shell = StartShell(slow, "run-killed");
        ASSERT_TRUE(WaitFor(*shell,
                            [&] {
                                return std::all_of(art.begin(), art.end(), [&](const std::string& file) {
                                    return Size(Bundles() / (file + ".part")) >= KILL_AFTER_BYTES;
                                });
                            }))
            << "the art bundles never started arriving:\n"
            << shell->Output();
        shell->Signal(SIGKILL);
        ASSERT_EQ(shell->Wait(RUN_LIMIT), std::optional<int>(128 + SIGKILL));
        for (const std::string& file : art) {
            partAtKill[file] = Size(Bundles() / (file + ".part"));
            EXPECT_LT(partAtKill[file], static_cast<int64_t>(ART_BYTES)) << file;
            EXPECT_FALSE(fs::exists(Bundles() / file)) << "an unfinished file has its final name";
        }
        for (const std::string& file : art) {
            // nginx logs the request once it notices the client is gone, at its next paced write.
            const auto requests = slow.WaitForRequests("/Android/" + file, 1);
            ASSERT_EQ(requests.size(), 1u) << file;
            EXPECT_FALSE(requests[0].completed) << "the kill came after the transfer ended";
        }
    }
    EXPECT_EQ(Installed(), "100") << "the killed update recorded its version";
    EXPECT_EQ(RecordedManifestHash(), oldManifest) << "versions.json is damaged or names the new manifest";

    // The restart on a healthy CDN finishes the update from where the files stopped.
    NginxServer cdn(Cdn());
    const auto shell = StartShell(cdn, "run-restarted");
    bool recordedEarly = false;
    ASSERT_TRUE(WaitFor(*shell, [&] {
        if (Installed() == "101" && !PartFiles().empty()) {
            recordedEarly = true;
        }
        return shell->Output().find("started on resources 101") != std::string::npos;
    })) << shell->Output();
    Quit(*shell);
    EXPECT_FALSE(recordedEarly) << "101 was recorded while files were still partial";

    for (const std::string& file : art) {
        SCOPED_TRACE(file);
        const auto requests = cdn.WaitForRequests("/Android/" + file, 1);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].range, "bytes=" + std::to_string(partAtKill[file]) + "-");
        EXPECT_EQ(requests[0].status, 206);
        EXPECT_EQ(requests[0].bodyBytes, Size(Bundles() / file) - partAtKill[file]);
        EXPECT_EQ(UpdateTests::FileMd5(Bundles() / file) + ".u", file);
    }
    EXPECT_EQ(PartFiles(), std::vector<std::string>{});
    EXPECT_EQ(Installed(), "101");
    EXPECT_EQ(RecordedManifestHash(), HashOfManifest(next.list.manifestFile));
}

}  // namespace
