// Shared pieces of the download batch tests: deterministic file contents, a fixture with a fault server,
// a download directory and a manual clock, and a bounded wait for a batch to finish.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/bundles/download_batch.h"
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

    Platform::Bundles::DownloadOptions Options() const {
        Platform::Bundles::DownloadOptions options;
        options.clock = clock;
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

    TestSupport::TempDir temp;
    TestSupport::FaultHttpServer server;
    std::shared_ptr<Platform::ManualClock> clock = std::make_shared<Platform::ManualClock>();
    TestSupport::LogCapture log;
};

}  // namespace DownloadTest
