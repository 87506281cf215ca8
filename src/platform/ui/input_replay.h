// Replays an input script: at the start of each frame's input phase, the events of that frame (and any of
// earlier frames not yet given) go to the input source, their positions turned from the top-left origin
// of the script to the engine's bottom-left one. Main thread only.
#pragma once

#include <vector>

#include "platform/ui/input_script.h"

namespace Platform::UI {

class InputReplay {
  public:
    InputReplay() = delete;

    static void Load(std::vector<ScheduledInput> events);
    static void InjectDue();
    static size_t Remaining();
    static void Clear();
};

}  // namespace Platform::UI
