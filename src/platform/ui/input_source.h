// Where pointer input enters the interface: tests, scripts, the replay of an input script and (later) a
// window's presenter inject raw pointer events here, and the next frame's input phase delivers them in
// order. Positions are screen pixels with the origin at the bottom left. A position that is not finite is
// refused with a log line; past MAX_QUEUED waiting events, more are dropped with one. Main thread only.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "platform/math/vector2.h"

namespace Platform {
class TypeInfo;
}

namespace Platform::UI {

struct PointerInput {
    enum class Kind : int { Down = 0, Move = 1, Up = 2, Scroll = 3 };
    Kind kind = Kind::Move;
    int pointerId = 0;
    Vector2 position;
    Vector2 scrollDelta;
};

class InputSource {
  public:
    InputSource() = delete;

    static constexpr size_t MAX_QUEUED = 4096;

    static bool Inject(const PointerInput& input);
    static bool PointerDown(Vector2 position, int pointerId = 0);
    static bool PointerMove(Vector2 position, int pointerId = 0);
    static bool PointerUp(Vector2 position, int pointerId = 0);
    static bool Scroll(Vector2 position, Vector2 delta, int pointerId = 0);

    // Moves the waiting events into `out` (cleared first), keeping both buffers' capacity.
    static void Drain(std::vector<PointerInput>& out);
    static size_t Pending();
    static void Clear();
};

struct InputSourceScriptType {};
const TypeInfo& DescribeType(std::type_identity<InputSourceScriptType>);

}  // namespace Platform::UI
