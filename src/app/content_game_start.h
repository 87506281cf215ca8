// Starts the game from content folders instead of the update run (reelshell --content): the folders stand
// in for the bundles, scripts are read from them as they are at each require, and a reboot starts the game
// the same way again, so it picks up every file as it is then. Main thread only.
#pragma once

#include <memory>

#include "platform/engine/routine.h"
#include "util/content_folders.h"

namespace App {

class ContentGameStart {
  public:
    ContentGameStart() = delete;

    // Makes the boot start the game from `folders` instead of the update machine, for the rest of the run.
    static void Install(std::shared_ptr<const Framework::ContentFolders> folders);

    // What the update's "StartGame" state does, from the folders: assets, script loader, text styles, the
    // script domain, the game's main module.
    static Platform::Routine Run();

    // Forgets the folders (a new engine; tests).
    static void Uninstall();

  private:
    static void InstallRebootSteps();

    static inline std::shared_ptr<const Framework::ContentFolders> folders_;
};

}  // namespace App
