// The scheduler's record of one started routine (engine internal).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/engine/routine.h"

namespace Platform {

class MonoBehaviour;

enum class RoutineWait { None, Frame, ScaledTime, RealTime, EndOfFrame, Until, Routine };

struct RoutineTask {
    uint64_t id = 0;
    MonoBehaviour* owner = nullptr;
    Routine::Handle root;  // the started coroutine; owns nested ones through their Routine objects
    Routine::Handle leaf;  // the innermost coroutine, the one to resume
    RoutineWait wait = RoutineWait::None;
    int64_t waitFrame = 0;  // frame in which the wait began
    double wakeAt = 0;
    std::function<bool()> until;
    uint64_t awaitedId = 0;
    bool running = false;
    bool stopRequested = false;
    bool done = false;
};

}  // namespace Platform
