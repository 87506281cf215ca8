// What the display does with the frames it draws: screenshots at given frames and every so many frames,
// and a window that shows them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform::Display {

struct ScreenshotAt {
    int64_t frame = 0;  // the engine's frame count (the first frame is 1)
    std::string path;
};

struct DisplayOptions {
    std::vector<ScreenshotAt> screenshotsAt;
    int64_t screenshotsEvery = 0;  // 0: none
    std::string screenshotsDir;
    bool window = false;
    std::string windowTitle = "reelshell";
};

}  // namespace Platform::Display
