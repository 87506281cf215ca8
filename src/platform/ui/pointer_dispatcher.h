// Turns raw pointer input into the interface's pointer events, once a frame in the input phase. Each pointer
// is raycast where it is; moving onto an object sends enter to it and the objects above it up to the one
// shared with the previous target, leaving sends exit likewise. A press sends down to the nearest handler;
// a release sends up to what was pressed, and click when it is released over the same object; moving a
// pressed pointer past the drag threshold begins a drag on the nearest drag handler, which gets drag on
// every move and end drag (with drop on what lies under it) at the release; a drag is never a click, and a
// press on another object ends with up when the drag begins. Scroll goes to the nearest scroll handler. A
// pointer pressed without having been moved first is a touch: it leaves (exit) when released. Main thread
// only.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/input_source.h"
#include "platform/ui/pointer_event_data.h"

namespace Platform::UI {

class PointerDispatcher {
  public:
    PointerDispatcher() = delete;

    static constexpr float DEFAULT_DRAG_THRESHOLD = 10;
    static constexpr double DOUBLE_CLICK_SECONDS = 0.3;
    // Pointers beyond this many at once are ignored: no hand has more fingers than a phone tracks.
    static constexpr size_t MAX_POINTERS = 16;

    // Delivers the waiting input, then looks again under every pointer (the interface may have moved).
    static void Process();

    // True when the pointer (any pointer for -1) is over an object that a raycast hits.
    static bool IsPointerOverGameObject(int pointerId = -1);
    // The event data of a pointer, or null when it is not tracked.
    static std::shared_ptr<PointerEventData> Pointer(int pointerId);
    static int PressedCount();
    // True while the pointer is held down, whatever lies under it.
    static bool IsPressed(int pointerId);
    static void Reset();

    // One tracked pointer; internal to the dispatcher.
    struct Tracked;

  private:
    static Tracked* Find(int pointerId, bool create, bool touch);
    static void Apply(const PointerInput& input);
    static void Raycast(Tracked& pointer);
    static void Down(Tracked& pointer);
    static void MoveTo(Tracked& pointer, Vector2 position);
    static void Up(Tracked& pointer);
    static void ScrollAt(Tracked& pointer, Vector2 delta);
    static void Drag(Tracked& pointer);
    static void EnterExit(Tracked& pointer, GameObject* target);
    static float DragThreshold();
};

}  // namespace Platform::UI
