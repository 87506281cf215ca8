// Lets pointers hit the graphics of the canvas on its object. A raycast walks the drawing canvases from
// the top (highest sorting order, then the last enabled) and each canvas's graphics from the last drawn,
// and takes every graphic that is a raycast target, under canvas groups that block raycasts, inside the
// clip of the masks above it and whose rectangle on screen holds the point; the first hit is the topmost,
// and the one events go to. Main thread only.
#pragma once

#include <vector>

#include "platform/math/vector2.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/ui_behaviour.h"

namespace Platform::UI {

class Canvas;

class GraphicRaycaster : public UIBehaviour {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    // Graphics turned to show their back are not hit.
    bool IgnoreReversedGraphics() const { return m_IgnoreReversedGraphics; }
    void SetIgnoreReversedGraphics(bool ignore) { m_IgnoreReversedGraphics = ignore; }

    // Every hit at `screenPoint` (pixels, origin at the bottom left), the topmost first, into `results`
    // (cleared first; its capacity is kept, so a raycast per frame allocates nothing).
    static void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results);

  private:
    void Raycast(Canvas& canvas, Vector2 screenPoint, std::vector<RaycastResult>& results) const;

    bool m_IgnoreReversedGraphics = true;
};

}  // namespace Platform::UI
