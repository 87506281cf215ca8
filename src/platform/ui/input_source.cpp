/*
 * Keeps one process-wide queue of raw pointer events between the code that injects them and the
 * frame step that drains them. The convenience calls and the script binding each build a
 * PointerInput and go through Inject, the one place where events are checked and the queue is
 * bounded. Drain hands the events over in arrival order and re-arms the overflow message. Nothing
 * here locks, so callers must share one thread.
 */
#include "platform/ui/input_source.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/type_builder.h"

namespace Platform::UI {
namespace {

struct Queue {
    std::vector<PointerInput> events;
    // Set at the first drop and cleared by Drain and Clear, so a flood logs one line per batch and
    // not one per event.
    bool overflowLogged = false;
};

Queue& Q() {
    static Queue queue;
    return queue;
}

// A NaN or infinity let through would spread into the deltas and drag distances computed from
// positions.
bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

bool InputSource::Inject(const PointerInput& input) {
    if (!Finite(input.position) || !Finite(input.scrollDelta)) {
        Debug::LogError(fmt::format("Pointer input refused: position {} or scroll {} is not finite",
                                    input.position.ToString(), input.scrollDelta.ToString()));
        return false;
    }
    Queue& q = Q();
    // Checked before the push: with 4096 events waiting, the next one is refused and the earlier
    // ones keep their places.
    if (q.events.size() >= MAX_QUEUED) {
        if (!q.overflowLogged) {
            q.overflowLogged = true;
            Debug::LogError(
                fmt::format("Pointer input dropped: more than {} events wait for one frame", MAX_QUEUED));
        }
        return false;
    }
    q.events.push_back(input);
    return true;
}

bool InputSource::PointerDown(Vector2 position, int pointerId) {
    return Inject({PointerInput::Kind::Down, pointerId, position, {}});
}

bool InputSource::PointerMove(Vector2 position, int pointerId) {
    return Inject({PointerInput::Kind::Move, pointerId, position, {}});
}

bool InputSource::PointerUp(Vector2 position, int pointerId) {
    return Inject({PointerInput::Kind::Up, pointerId, position, {}});
}

bool InputSource::Scroll(Vector2 position, Vector2 delta, int pointerId) {
    return Inject({PointerInput::Kind::Scroll, pointerId, position, delta});
}

void InputSource::Drain(std::vector<PointerInput>& out) {
    out.clear();
    Queue& q = Q();
    // The caller's emptied buffer becomes the new queue. A caller that passes the same vector each
    // frame makes two buffers alternate, without allocating once both have grown.
    out.swap(q.events);
    q.overflowLogged = false;
}

size_t InputSource::Pending() {
    return Q().events.size();
}

void InputSource::Clear() {
    Q().events.clear();
    Q().overflowLogged = false;
}

// Built on the first call, then the same object is returned. The bound lambdas return Inject's
// result, so a script also gets false for a refused event.
const TypeInfo& DescribeType(std::type_identity<InputSourceScriptType>) {
    static const TypeInfo type = TypeBuilder<InputSourceScriptType>("Engine.EventSystems.InputSource")
                                     .StaticClass()
                                     .StaticMethod("PointerDown",
                                                   [](float x, float y, int id) {
                                                       return InputSource::PointerDown({x, y}, id);
                                                   })
                                     .Defaults({int64_t{0}})
                                     .StaticMethod("PointerMove",
                                                   [](float x, float y, int id) {
                                                       return InputSource::PointerMove({x, y}, id);
                                                   })
                                     .Defaults({int64_t{0}})
                                     .StaticMethod("PointerUp",
                                                   [](float x, float y, int id) {
                                                       return InputSource::PointerUp({x, y}, id);
                                                   })
                                     .Defaults({int64_t{0}})
                                     .StaticMethod("Scroll",
                                                   [](float x, float y, float dx, float dy, int id) {
                                                       return InputSource::Scroll({x, y}, {dx, dy}, id);
                                                   })
                                     .Defaults({int64_t{0}})
                                     .Build();
    return type;
}

}  // namespace Platform::UI
