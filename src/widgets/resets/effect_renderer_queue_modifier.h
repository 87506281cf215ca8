// Pushes the particle effects of an object behind a popup and back ("Zub.UI.EffectRendererQueueModifier"):
// DecreaseRendererQueues puts every trail just below the popup's canvas (`parentCanvasSortingOrder` - 1)
// and hides every particle renderer; RestoreRendererQueues gives the trails the sorting orders they had
// when the component woke and shows the particles again. The renderers are those of the active children
// when it woke; a renderer destroyed since is skipped. Main thread only.
#pragma once

#include <vector>

#include "platform/effects/particle_system_renderer.h"
#include "platform/effects/trail_renderer.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace Zub::UI {

class EffectRendererQueueModifier : public Platform::MonoBehaviour {
  public:
    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    void DecreaseRendererQueues();
    void RestoreRendererQueues();

    void Awake() override;

    int TrailCount() const { return static_cast<int>(trails_.size()); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }

    int parentCanvasSortingOrder = 1000;

  private:
    std::vector<Platform::Ref<Platform::Effects::TrailRenderer>> trails_;
    std::vector<int> trailOrders_;
    std::vector<Platform::Ref<Platform::Effects::ParticleSystemRenderer>> particles_;
};

}  // namespace Zub::UI
