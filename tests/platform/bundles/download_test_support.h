// Shared pieces of the download batch tests: deterministic file contents, a fixture with a fault server,
// a download directory and a manual clock, bounded waits for a batch or an engine to finish, and a gate
// that holds the writer threads at one step of their file work.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/bundles/download_batch.h"
#include "platform/bundles/download_engine.h"
#include "platform/bundles/download_file_sink.h"
#include "platform/crypto/md5.h"
#include "platform/engine/clock.h"
#include "support/fault_http_server.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace DownloadTest {

inline std::string Content(size_t size, uint32_t seed = 1) {
    std::string bytes(size, '\0');
    uint32_t state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

inline std::string Md5Hex(const std::string& bytes) {
    return Platform::Crypto::Md5::ToHex(Platform::Crypto::Md5::Hash(std::string_view(bytes)));
}

// While closed, holds every writer thread that reaches `step` (other steps pass); counts the arrivals.
class FileGate {
  public:
    using Step = Platform::Bundles::DownloadFileSink::Step;

    FileGate(Step step, bool open) : step_(step), open_(open) {}

    Platform::Bundles::DownloadFileSink::Hook Hook() {
        return [this](Step step, std::stop_token stop) {
            if (step != step_) {
                return;
            }
            std::unique_lock lock(mutex_);
            ++arrivals_;
            changed_.notify_all();
            changed_.wait(lock, stop, [&] { return open_; });
        };
    }
    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    bool WaitForArrivals(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return arrivals_ >= count; });
    }
    int Arrivals() {
        std::lock_guard lock(mutex_);
        return arrivals_;
    }

  private:
    const Step step_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool open_;
    int arrivals_ = 0;
};

class DownloadFixture : public ::testing::Test {
  protected:
    std::filesystem::path Dir() const { return temp.Path() / "Bundles"; }
    std::filesystem::path PathOf(const std::string& name) const { return Dir() / name; }
    std::filesystem::path PartOf(const std::string& name) const { return Dir() / (name + ".part"); }

    // Puts the content on the server and describes it as a bundle named by its MD5.
    Platform::Bundles::DownloadItem Serve(const std::string& content) {
        const std::string name = Md5Hex(content) + ".u";
        server.SetFile("/" + name, content);
        return {server.Url("/" + name), name, Md5Hex(content), static_cast<int64_t>(content.size())};
    }

    // Retries at once: the manual clock stands still unless a test moves it (the waits have their own test).
    Platform::Bundles::DownloadOptions Options() const {
        Platform::Bundles::DownloadOptions options;
        options.clock = clock;
        options.retryDelaysSeconds.clear();
        return options;
    }

    // Polls as a frame loop would, until the batch is done or a generous real-time limit passes.
    static bool RunToEnd(Platform::Bundles::DownloadBatch& batch,
                         std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!batch.IsDone() && std::chrono::steady_clock::now() < until) {
            batch.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        batch.Poll();
        return batch.IsDone();
    }

    template <typename Condition>
    static bool PollUntil(Platform::Bundles::DownloadBatch& batch, Condition condition,
                          std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            batch.Poll();
            if (condition()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    static bool Exists(const std::filesystem::path& path) { return std::filesystem::exists(path); }

    // An engine on the items without a batch around it, for tests that hold its writer threads.
    std::unique_ptr<Platform::Bundles::DownloadEngine> StartEngine(
        const std::vector<Platform::Bundles::DownloadItem>& items, Platform::Bundles::DownloadOptions options,
        Platform::Bundles::DownloadFileSink::Hook hook = {}) {
        std::filesystem::create_directories(Dir());
        std::vector<Platform::Bundles::DownloadJob> jobs;
        for (const Platform::Bundles::DownloadItem& item : items) {
            jobs.push_back(
                Platform::Bundles::DownloadJob{item, PathOf(item.fileName), PartOf(item.fileName)});
        }
        return std::make_unique<Platform::Bundles::DownloadEngine>(std::move(jobs), std::move(options),
                                                                   std::move(hook));
    }

    template <typename Condition>
    static bool WaitFor(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= until) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    static bool WaitFinished(const Platform::Bundles::DownloadEngine& engine) {
        return WaitFor([&] { return engine.IsFinished(); });
    }

    TestSupport::TempDir temp;
    TestSupport::FaultHttpServer server;
    std::shared_ptr<Platform::ManualClock> clock = std::make_shared<Platform::ManualClock>();
    TestSupport::LogCapture log;
};

}  // namespace DownloadTest
