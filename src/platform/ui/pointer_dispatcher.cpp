/*
 * Turns queued raw pointer events into enter, exit, press, click, drag, drop and scroll calls on
 * game objects. Process drains the queue and Apply routes each event by kind; the raycast and the
 * hover update come before the press, drag or scroll handlers, which rely on the target found. One
 * Tracked per pointer id keeps its event data across frames, so a press, its drag and its release
 * work on the same data. A last pass repeats the raycast for pointers that are present. The state
 * lives in one static Storage without locking.
 */
#include "platform/ui/pointer_dispatcher.h"

#include <algorithm>

#include "platform/engine/time.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/event_system.h"
#include "platform/ui/execute_events.h"
#include "platform/ui/graphic_raycaster.h"

namespace Platform::UI {

struct PointerDispatcher::Tracked {
    int id = 0;
    // True when the pointer first appeared, or came back, with a Down. One first seen by a move or
    // scroll counts as hovering and stays present after its release.
    bool touch = false;
    // A touch that was released stays known (for the next tap's click count) but is nowhere.
    bool present = true;
    bool pressed = false;
    // Shared because Pointer hands it out; a holder keeps it alive past Reset.
    std::shared_ptr<PointerEventData> data;
};

namespace {

struct Storage {
    // Held by pointer, so a Tracked keeps its address when the vector grows.
    std::vector<std::unique_ptr<PointerDispatcher::Tracked>> pointers;
    std::vector<PointerInput> inputs;
    std::vector<RaycastResult> hits;
};

Storage& Store() {
    static Storage storage;
    return storage;
}

// Finds the nearest object that is an ancestor of both, each object counting as its own ancestor.
// Objects in separate trees give null.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    for (GameObject* x = a; x != nullptr; x = x->Parent()) {
        for (GameObject* y = b; y != nullptr; y = y->Parent()) {
            if (x == y) {
                return x;
            }
        }
    }
    return nullptr;
}

}  // namespace

float PointerDispatcher::DragThreshold() {
    const EventSystem* system = EventSystem::Current();
    return system != nullptr ? static_cast<float>(system->PixelDragThreshold()) : DEFAULT_DRAG_THRESHOLD;
}

// Without create, an unknown pointer or a released touch gives null. Entries go away only in
// Reset, so MAX_POINTERS bounds the distinct ids seen since then, not the pointers down at once.
PointerDispatcher::Tracked* PointerDispatcher::Find(int pointerId, bool create, bool touch) {
    auto& pointers = Store().pointers;
    for (auto& pointer : pointers) {
        if (pointer->id == pointerId) {
            if (create && !pointer->present) {
                pointer->present = true;
                pointer->touch = touch;
            }
            return pointer->present || create ? pointer.get() : nullptr;
        }
    }
    if (!create || pointers.size() >= MAX_POINTERS) {
        return nullptr;
    }
    auto pointer = std::make_unique<Tracked>();
    pointer->id = pointerId;
    pointer->touch = touch;
    pointer->data = std::make_shared<PointerEventData>();
    pointer->data->pointerId = pointerId;
    pointers.push_back(std::move(pointer));
    return pointers.back().get();
}

void PointerDispatcher::Raycast(Tracked& pointer) {
    PointerEventData& data = *pointer.data;
    std::vector<RaycastResult>& hits = Store().hits;
    GraphicRaycaster::RaycastAll(data.position, hits);
    // An empty result must overwrite the old hit, or the pointer would stay on an object it has
    // left.
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

// Exits run from the old object upwards and enters from the new one upwards, both stopping below
// their common ancestor. Moving between two buttons of one panel exits the first and enters the
// second, while the panel hears nothing.
void PointerDispatcher::EnterExit(Tracked& pointer, GameObject* target) {
    PointerEventData& data = *pointer.data;
    GameObject* entered = data.pointerEnter.Get();
    // A null target goes on even when entered is null too: the last object may have been destroyed
    // while its parents still await their exit.
    if (target == entered && target != nullptr) {
        return;
    }
    // The object entered last is gone: the innermost one still alive is where the pointer was.
    std::erase_if(data.hovered, [](const Ref<GameObject>& r) { return r.Get() == nullptr; });
    if (entered == nullptr && !data.hovered.empty()) {
        entered = data.hovered.front().Get();
        if (entered == target) {
            return;
        }
    }
    GameObject* common = target != nullptr && entered != nullptr ? CommonRoot(entered, target) : nullptr;
    for (GameObject* go = entered; go != nullptr && go != common; go = go->Parent()) {
        ExecuteEvents::Execute<IPointerExitHandler>(
            go, [&data](IPointerExitHandler& h) { h.OnPointerExit(data); });
        std::erase_if(data.hovered,
                      [go](const Ref<GameObject>& r) { return r.Get() == go || r.Get() == nullptr; });
    }
    // Set before the enter handlers run, so they already see the new target in the data.
    data.pointerEnter.Reset(target);
    for (GameObject* go = target; go != nullptr && go != common; go = go->Parent()) {
        ExecuteEvents::Execute<IPointerEnterHandler>(
            go, [&data](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
        data.hovered.emplace_back(go);
    }
}

void PointerDispatcher::Down(Tracked& pointer) {
    PointerEventData& data = *pointer.data;
    // A press can arrive without a move before it, so the target and hover are brought up to date
    // first.
    Raycast(pointer);
    GameObject* current = data.pointerCurrentRaycast.gameObject.Get();
    EnterExit(pointer, current);
    data.used = false;
    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    // Set before OnInitializePotentialDrag is called, so a handler can turn the threshold off for
    // this press.
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        current, [&data](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // An object that handles clicks but not presses must still be recorded as pressed, since Up
    // clicks only what was pressed.
    if (pressed == nullptr) {
        pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    }
    const double now = Time::UnscaledTime();
    // Time runs from press to press on the same object: quick presses count 1, 2, 3, and a late
    // one, or one on another object, starts again at 1.
    if (pressed != nullptr && pressed == data.lastPress.Get() &&
        now - data.clickTime < DOUBLE_CLICK_SECONDS) {
        ++data.clickCount;
    } else {
        data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress.Reset(pressed);
    data.rawPointerPress.Reset(current);
    data.lastPress.Reset(pressed);
    // Looked up separately from the press, so the pressed object and the dragged one may differ,
    // as with a button inside a scrolling list.
    data.pointerDrag.Reset(ExecuteEvents::GetEventHandler<IDragHandler>(current));
    if (GameObject* drag = data.pointerDrag.Get()) {
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&data](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    }
    if (EventSystem* system = EventSystem::Current()) {
        system->SetSelectedGameObject(pressed);
    }
    // Set even when nothing was hit, so the matching release still runs Up.
    pointer.pressed = true;
}

void PointerDispatcher::Drag(Tracked& pointer) {
    PointerEventData& data = *pointer.data;
    GameObject* drag = data.pointerDrag.Get();
    if (drag == nullptr) {
        return;
    }
    if (!data.dragging) {
        const float threshold = DragThreshold();
        // Measured from the press position, not per move, and squared to spare a root. With a
        // threshold of 10, moves of 4 along one line give 16, 64 and 144 against 100, so the drag
        // begins at the third.
        const bool far = (data.position - data.pressPosition).SqrMagnitude() >= threshold * threshold;
        if (!data.useDragThreshold || far) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag,
                                                      [&data](IBeginDragHandler& h) { h.OnBeginDrag(data); });
            // Set after the call, so OnBeginDrag still sees dragging as false; OnDrag follows in
            // the same move.
            data.dragging = true;
        }
    }
    if (!data.dragging) {
        return;
    }
    // A drag is no tap: whatever was pressed gets no click, and a press elsewhere ends here.
    data.eligibleForClick = false;
    // When the pressed object is also the dragged one it keeps its press, and gets OnPointerUp at
    // the release.
    if (GameObject* pressed = data.pointerPress.Get(); pressed != nullptr && pressed != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(pressed,
                                                  [&data](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();
    }
    ExecuteEvents::Execute<IDragHandler>(drag, [&data](IDragHandler& h) { h.OnDrag(data); });
}

void PointerDispatcher::MoveTo(Tracked& pointer, Vector2 position) {
    PointerEventData& data = *pointer.data;
    data.delta = position - data.position;
    data.position = position;
    Raycast(pointer);
    EnterExit(pointer, data.pointerCurrentRaycast.gameObject.Get());
    // A release at the resting position has a zero delta and therefore causes no extra drag step.
    if (pointer.pressed && data.delta.SqrMagnitude() > 0) {
        Drag(pointer);
    }
}

// Handlers run in a fixed order: pointer up, then click or drop, then end of drag. The target is
// the one from the latest raycast, so the caller must have moved the pointer first if its position
// changed.
void PointerDispatcher::Up(Tracked& pointer) {
    PointerEventData& data = *pointer.data;
    GameObject* current = data.pointerCurrentRaycast.gameObject.Get();
    GameObject* pressed = data.pointerPress.Get();
    if (pressed != nullptr) {
        ExecuteEvents::Execute<IPointerUpHandler>(pressed,
                                                  [&data](IPointerUpHandler& h) { h.OnPointerUp(data); });
    }
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    // A click needs the release to lead to the same handler that was pressed, and no drag in
    // between, as Drag clears eligibleForClick.
    if (pressed != nullptr && pressed == clickHandler && data.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(
            pressed, [&data](IPointerClickHandler& h) { h.OnPointerClick(data); });
    } else if (data.dragging) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, [&data](IDropHandler& h) { h.OnDrop(data); });
    }
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
    if (GameObject* drag = data.pointerDrag.Get(); drag != nullptr && data.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&data](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    data.dragging = false;
    data.pointerDrag.Reset();
    pointer.pressed = false;
    // A lifted touch is no longer over anything, so its whole hover chain exits; other pointers
    // keep theirs.
    if (pointer.touch) {
        EnterExit(pointer, nullptr);
    }
}

void PointerDispatcher::ScrollAt(Tracked& pointer, Vector2 delta) {
    PointerEventData& data = *pointer.data;
    // Filled only for the duration of the call, so later events do not carry an old scroll amount.
    data.scrollDelta = delta;
    GameObject* current = data.pointerCurrentRaycast.gameObject.Get();
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(current,
                                                    [&data](IScrollHandler& h) { h.OnScroll(data); });
    data.scrollDelta = {};
}

void PointerDispatcher::Apply(const PointerInput& input) {
    using Kind = PointerInput::Kind;
    // A release does not create a pointer, so one for an unknown id is ignored. Only a Down marks
    // a new or returning pointer as a touch.
    Tracked* pointer = Find(input.pointerId, input.kind != Kind::Up, input.kind == Kind::Down);
    if (pointer == nullptr) {
        return;
    }
    switch (input.kind) {
        case Kind::Down:
            // A second Down without an Up first ends the old press, at its old position, before
            // the new position is written.
            if (pointer->pressed) {
                Up(*pointer);
            }
            pointer->data->position = input.position;
            pointer->data->delta = {};
            Down(*pointer);
            return;
        case Kind::Move:
            MoveTo(*pointer, input.position);
            return;
        case Kind::Up:
            // Moving first lets a drag reach the release point and finds the object under it for
            // the click or drop.
            MoveTo(*pointer, input.position);
            if (pointer->pressed) {
                Up(*pointer);
            }
            break;
        case Kind::Scroll:
            MoveTo(*pointer, input.position);
            ScrollAt(*pointer, input.scrollDelta);
            return;
    }
    // Only the Up case gets here. The entry and its lastPress and clickTime remain, so a second
    // tap can still count as a double click.
    if (pointer->touch && !pointer->pressed) {
        pointer->present = false;
    }
}

void PointerDispatcher::Process() {
    Storage& store = Store();
    // The events are swapped out before any handler runs, so input injected by a handler waits for
    // the next Process.
    InputSource::Drain(store.inputs);
    for (const PointerInput& input : store.inputs) {
        Apply(input);
    }
    // What lies under a resting pointer changes when the interface moves under it.
    for (size_t i = 0; i < store.pointers.size(); ++i) {
        Tracked& pointer = *store.pointers[i];
        if (!pointer.present) {
            continue;
        }
        Raycast(pointer);
        EnterExit(pointer, pointer.data->pointerCurrentRaycast.gameObject.Get());
    }
}

// A negative id asks about any present pointer.
bool PointerDispatcher::IsPointerOverGameObject(int pointerId) {
    for (const auto& pointer : Store().pointers) {
        if (pointer->present && (pointerId < 0 || pointer->id == pointerId) &&
            pointer->data->pointerEnter.Get() != nullptr) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<PointerEventData> PointerDispatcher::Pointer(int pointerId) {
    Tracked* pointer = Find(pointerId, false, false);
    return pointer != nullptr ? pointer->data : nullptr;
}

bool PointerDispatcher::IsPressed(int pointerId) {
    const Tracked* pointer = Find(pointerId, false, false);
    return pointer != nullptr && pointer->present && pointer->pressed;
}

int PointerDispatcher::PressedCount() {
    return static_cast<int>(std::count_if(Store().pointers.begin(), Store().pointers.end(),
                                          [](const auto& p) { return p->present && p->pressed; }));
}

// Drops presses, drags and hovers without calling their up, end or exit handlers.
void PointerDispatcher::Reset() {
    Storage& store = Store();
    store.pointers.clear();
    store.inputs.clear();
    store.hits.clear();
}

}  // namespace Platform::UI
