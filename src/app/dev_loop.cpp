/*
 * Builds the developer tools the options ask for and runs them between frames. Start opens the
 * content folders and hands them to both the game start and the watch, which share ownership, then
 * opens the console; BetweenFrames pumps whichever of the two exist.
 */
#include "app/dev_loop.h"

#include "app/content_game_start.h"
#include "platform/engine/debug.h"

namespace App {

std::unique_ptr<DevLoop> DevLoop::Start(const DevLoopOptions& options, std::string& error) {
    auto loop = std::make_unique<DevLoop>();
    if (!options.contentDirs.empty()) {
        auto folders = Framework::ContentFolders::Open(options.contentDirs, error);
        if (!folders) {
            return nullptr;
        }
        auto shared = std::make_shared<const Framework::ContentFolders>(std::move(*folders));
        shared->Scan();  // reports files that a later folder overrides, once, before the game starts
        // Comes after the folders have opened, so a missing folder leaves the normal boot in
        // place.
        ContentGameStart::Install(shared);
        if (options.watch != WatchMode::Off) {
            std::string watchError;
            loop->watch_ = ContentWatch::Open(shared, options.watch, watchError);
            if (!loop->watch_) {
                Platform::Debug::LogError("content: saves are not watched: " + watchError);
            }
        }
    }
    if (options.console || !options.consoleSocket.empty()) {
        std::string consoleError;
        loop->console_ = DevConsole::Open(options.console, options.consoleSocket, consoleError);
        if (!loop->console_) {
            Platform::Debug::LogError("console: no console socket: " + consoleError);
            // An empty path skips the socket, the one step that makes Open return null, so
            // console_ is set afterwards.
            loop->console_ = DevConsole::Open(options.console, "", consoleError);
        }
    }
    return loop;
}

DevLoop::~DevLoop() {
    // The registered start is static and would otherwise outlive this object.
    ContentGameStart::Uninstall();
}

void DevLoop::BetweenFrames() {
    if (watch_) {
        watch_->Pump();
    }
    if (console_) {
        console_->Pump();
    }
}

}  // namespace App
