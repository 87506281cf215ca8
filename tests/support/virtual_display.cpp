#include "support/virtual_display.h"

#include <unistd.h>

#include <chrono>
#include <thread>

namespace TestSupport {
namespace {

constexpr int ATTEMPTS = 20;

// Up while the server runs and its socket exists; false once it gave up (a number another server holds).
bool WaitUntilUp(ChildProcess& server, const std::filesystem::path& socket) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!server.IsRunning()) {
            return false;
        }
        std::error_code error;
        if (std::filesystem::exists(socket, error)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

VirtualDisplay::VirtualDisplay(const std::filesystem::path& workDir, int width, int height) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Numbers spread by process, so that tests starting together rarely try the same one; a taken number
    // makes the server exit, and the next one is tried.
    const int first = 200 + static_cast<int>(::getpid() % 5000) * ATTEMPTS % 30000;
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        const int number = first + attempt;
        std::error_code error;
        if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock", error) ||
            std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number), error)) {
            continue;  // another server's, or one starting now
        }
        server_ = std::make_unique<ChildProcess>(
            ChildProcess::Options{.args = {"/usr/bin/Xvfb", ":" + std::to_string(number), "-screen", "0",
                                           screen, "-nolisten", "tcp", "-noreset"},
                                  .outputFile = workDir / ("xvfb-" + std::to_string(number) + ".log")});
        if (WaitUntilUp(*server_, "/tmp/.X11-unix/X" + std::to_string(number))) {
            display_ = ":" + std::to_string(number);
            return;
        }
    }
}

std::string VirtualDisplay::Log() const {
    return server_ ? server_->Output() : std::string();
}

}  // namespace TestSupport
