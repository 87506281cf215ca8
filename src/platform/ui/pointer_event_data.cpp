/*
 * Builds the descriptions through which scripts see the pointer event data, raycast results and
 * the button enumeration. Each function keeps its description in a local static, built on the
 * first call and returned by reference from then on. ScriptField entries are bound straight to the
 * C++ member, while the Property entries here have a getter and no setter, which keeps scripts
 * from replacing the objects a pointer entered, pressed or drags.
 */
#include "platform/ui/pointer_event_data.h"

#include "platform/engine/type_builder.h"

namespace Platform::UI {

// The names are paired with numbers by hand, so a new or renumbered button in InputButton has to
// be entered here too.
const TypeInfo& DescribeType(std::type_identity<InputButton>) {
    static const TypeInfo type = DescribeEnum<InputButton>("Engine.EventSystems.PointerEventData.InputButton",
                                                           {{"Left", 0}, {"Right", 1}, {"Middle", 2}});
    return type;
}

// isValid calls IsValid on each read instead of storing a flag, so it reflects what the reference
// yields at that moment.
const TypeInfo& DescribeType(std::type_identity<RaycastResult>) {
    using R = RaycastResult;
    static const TypeInfo type = TypeBuilder<R>("Engine.EventSystems.RaycastResult")
                                     .Struct()
                                     .Constructor<>()
                                     .Property("gameObject", [](const R& r) { return r.gameObject; })
                                     .ScriptField("sortingOrder", &R::sortingOrder)
                                     .ScriptField("depth", &R::depth)
                                     .ScriptField("index", &R::index)
                                     .ScriptField("screenPosition", &R::screenPosition)
                                     .Property("isValid", &R::IsValid)
                                     .Build();
    return type;
}

// used has no setter: a script marks the event through Use, and nothing in this description clears
// it again. lastPress and hovered are not described.
const TypeInfo& DescribeType(std::type_identity<PointerEventData>) {
    using P = PointerEventData;
    static const TypeInfo type =
        TypeBuilder<P>("Engine.EventSystems.PointerEventData")
            .ScriptField("pointerId", &P::pointerId)
            .ScriptField("position", &P::position)
            .ScriptField("delta", &P::delta)
            .ScriptField("pressPosition", &P::pressPosition)
            .ScriptField("scrollDelta", &P::scrollDelta)
            .ScriptField("button", &P::button)
            .ScriptField("clickCount", &P::clickCount)
            .ScriptField("clickTime", &P::clickTime)
            .ScriptField("eligibleForClick", &P::eligibleForClick)
            .ScriptField("dragging", &P::dragging)
            .ScriptField("useDragThreshold", &P::useDragThreshold)
            .Property("used", [](const P& p) { return p.used; })
            .Property("pointerEnter", [](const P& p) { return p.pointerEnter; })
            .Property("pointerPress", [](const P& p) { return p.pointerPress; })
            .Property("rawPointerPress", [](const P& p) { return p.rawPointerPress; })
            .Property("pointerDrag", [](const P& p) { return p.pointerDrag; })
            .Property("pointerCurrentRaycast", [](const P& p) { return p.pointerCurrentRaycast; })
            .Property("pointerPressRaycast", [](const P& p) { return p.pointerPressRaycast; })
            .Method("Use", &P::Use)
            .Method("IsPointerMoving", &P::IsPointerMoving)
            .Build();
    return type;
}

}  // namespace Platform::UI
