// Frame time, read from the running engine: all of it comes from the engine's one clock.
#pragma once

#include <cstdint>

namespace Platform {

class Time {
  public:
    // Scaled seconds of the current frame (the fixed step inside FixedUpdate).
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    // Scaled seconds since the first frame.
    static double SinceStart();
    static double UnscaledTime();
    // Real seconds since the engine started, whatever the frames did.
    static double RealtimeSinceStartup();
    static int64_t FrameCount();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    // Milliseconds since the Unix epoch, UTC.
    static int64_t UtcNowMilliseconds();
};

}  // namespace Platform
