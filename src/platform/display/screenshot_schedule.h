// Which screenshots a frame owes: those asked for at its frame count, those every N frames
// ("frame-000120.png" in their folder) and those scripts asked for during it. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/display_options.h"

namespace Platform::Display {

class ScreenshotSchedule {
  public:
    explicit ScreenshotSchedule(const DisplayOptions& options);

    // Taken at the end of the current frame.
    void Request(std::string path) { requests_.push_back(std::move(path)); }
    // True when some screenshot is still to come, so frames must be drawn.
    bool Wanted(int64_t frame) const;
    // Moves the paths due at `frame` into `out` (cleared first).
    void TakeDue(int64_t frame, std::vector<std::string>& out);

  private:
    std::vector<ScreenshotAt> at_;  // by frame
    int64_t every_ = 0;
    std::string everyDir_;
    std::vector<std::string> requests_;
};

}  // namespace Platform::Display
