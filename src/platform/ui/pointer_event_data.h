// What a pointer event carries to its handlers: where the pointer is and was pressed (screen pixels,
// origin at the bottom left), what it moved and scrolled by, which button, the click count, and the objects
// it entered, pressed and drags. One per pointer, reused from event to event as the engine does; a
// handler that marks it used tells later handlers of the same event that it is taken.
#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/math/vector2.h"

namespace Platform::UI {

enum class InputButton : int { Left = 0, Right = 1, Middle = 2 };

const TypeInfo& DescribeType(std::type_identity<InputButton>);

// One hit of a raycast, the topmost first.
struct RaycastResult {
    Ref<GameObject> gameObject;
    int sortingOrder = 0;  // the canvas's
    int depth = 0;         // draw order within the canvas
    int index = 0;         // place among the hits
    Vector2 screenPosition;

    bool IsValid() const { return gameObject.Get() != nullptr; }
};

const TypeInfo& DescribeType(std::type_identity<RaycastResult>);

class PointerEventData {
  public:
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    InputButton button = InputButton::Left;
    int clickCount = 0;
    double clickTime = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    bool used = false;

    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // The objects the pointer is inside, innermost first.
    std::vector<Ref<GameObject>> hovered;

    void Use() { used = true; }
    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
};

const TypeInfo& DescribeType(std::type_identity<PointerEventData>);

}  // namespace Platform::UI
