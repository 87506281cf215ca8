// The interfaces through which components receive pointer events. A component implements the ones it
// wants; the event system calls them on the object a pointer is over (or pressed, or drags), looking up the
// hierarchy from the hit object to the first one that has an enabled handler of that kind.
#pragma once

#include "platform/ui/pointer_event_data.h"

namespace Platform::UI {

class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};

class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

class IInitializePotentialDragHandler {
  public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};

class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};

class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};

class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

class IDropHandler {
  public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& data) = 0;
};

class IScrollHandler {
  public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& data) = 0;
};

}  // namespace Platform::UI
