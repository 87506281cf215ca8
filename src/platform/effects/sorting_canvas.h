// Gives an effect renderer (trail, particles) a sorting order among the canvases, as such renderers have:
// once the renderer is inside a canvas, a nested canvas that overrides the sorting is added to its object
// and carries the order, so that the effect draws above or below whole canvases by that number. Outside
// any canvas nothing is drawn, so nothing is added. Main thread only.
#pragma once

#include "platform/engine/game_object.h"

namespace Platform::Effects {

class SortingCanvas {
  public:
    SortingCanvas() = delete;

    // Makes `object` draw at `order` when it lies inside a canvas.
    static void Apply(GameObject& object, int order);
};

}  // namespace Platform::Effects
