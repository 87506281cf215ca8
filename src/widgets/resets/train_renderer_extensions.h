// Restarts a trail empty without losing its length ("Zub.UI.TrainRendererExtensions"): Reset sets the
// trail's time to -1, which drops every point, and puts the authored time back at the end of the frame, in a
// routine on `instance`. A trail reset again before that keeps the time it had first, and the time comes
// back also when the routine ends early (its object hidden or destroyed before the frame's end), so a trail
// is never left at -1. Main thread only.
#pragma once

#include "platform/effects/trail_renderer.h"
#include "platform/engine/component.h"

namespace Zub::UI {

class TrainRendererExtensions {
  public:
    TrainRendererExtensions() = delete;

    static const Platform::TypeInfo& StaticType();

    static void Reset(Platform::Effects::TrailRenderer* trail, Platform::MonoBehaviour* instance);

    // Trails whose time is waiting to come back.
    static int PendingCount();
};

}  // namespace Zub::UI
