/*
 * Serves frame times to callers by reading the current engine's time record on each call, so
 * nothing is cached here. Without an engine the readers fall back to a default record, 0 or the
 * system clock, and the setters do nothing. Many values are kept as double by the engine side and
 * narrowed to float only on return.
 */
#include "platform/engine/time.h"

#include "platform/engine/engine.h"

namespace Platform {
namespace {
const FrameTime& Now() {
    // A static record, so the returned reference stays valid when there is no engine.
    static const FrameTime none;
    Engine* engine = Engine::CurrentOrNull();
    return engine != nullptr ? engine->Time() : none;
}
}  // namespace

float Time::DeltaTime() {
    return static_cast<float>(Now().deltaTime);
}
float Time::UnscaledDeltaTime() {
    return static_cast<float>(Now().unscaledDeltaTime);
}
float Time::TimeScale() {
    return static_cast<float>(Now().timeScale);
}
void Time::SetTimeScale(float scale) {
    if (Engine* engine = Engine::CurrentOrNull()) {
        // A negative scale is stored as 0, which stops scaled time instead of running it
        // backwards.
        engine->MutableTime().timeScale = scale < 0 ? 0 : scale;
    }
}
double Time::SinceStart() {
    return Now().time;
}
double Time::UnscaledTime() {
    return Now().unscaledTime;
}
double Time::RealtimeSinceStartup() {
    Engine* engine = Engine::CurrentOrNull();
    // Asks the engine directly and not through the frame record that the other readers use.
    return engine != nullptr ? engine->RealtimeNow() : 0.0;
}
int64_t Time::FrameCount() {
    return Now().frameCount;
}
float Time::FixedDeltaTime() {
    return static_cast<float>(Now().fixedDeltaTime);
}
void Time::SetFixedDeltaTime(float seconds) {
    // Zero, negative and NaN steps are ignored and the old step stays, unlike a negative time
    // scale, which is clamped.
    if (Engine* engine = Engine::CurrentOrNull(); engine != nullptr && seconds > 0) {
        engine->MutableTime().fixedDeltaTime = seconds;
    }
}
int64_t Time::UtcNowMilliseconds() {
    Engine* engine = Engine::CurrentOrNull();
    return engine != nullptr ? engine->Clock().UtcMilliseconds() : SystemClock().UtcMilliseconds();
}

}  // namespace Platform
