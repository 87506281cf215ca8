// The game developer's loop around one run: the content folders that replace the bundles and the update,
// the watch that reloads on save, and the console, all touching the game between frames. Built by main
// after the engine and before the boot. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "app/content_watch.h"
#include "app/dev_console.h"
#include "app/dev_loop_options.h"

namespace App {

class DevLoop {
  public:
    // Null, with the reason, when a content folder is missing. A watch or a console socket that cannot
    // start is logged and left out: the game runs without it.
    static std::unique_ptr<DevLoop> Start(const DevLoopOptions& options, std::string& error);
    ~DevLoop();

    void BetweenFrames();

  private:
    std::unique_ptr<ContentWatch> watch_;
    std::unique_ptr<DevConsole> console_;
};

}  // namespace App
