// An X server of the test's own (Xvfb) for windows under test, on a display number no other server holds,
// so tests that start together never meet on one display; it is stopped with the object.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "support/child_process.h"

namespace TestSupport {

class VirtualDisplay {
  public:
    // Starts the server with one screen of the given size; Display() is empty when it did not come up.
    VirtualDisplay(const std::filesystem::path& workDir, int width = 320, int height = 240);

    // ":N", for a child's DISPLAY.
    const std::string& Display() const { return display_; }
    // Why there is no display, for a failure message.
    std::string Log() const;

  private:
    std::unique_ptr<ChildProcess> server_;
    std::string display_;
};

}  // namespace TestSupport
