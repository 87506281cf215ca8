// Restarts the effects below an object each time it is shown ("Zub.UI.ResetEffect"): trails start empty
// (keeping their length, see TrainRendererExtensions), particle systems are kept for the scripts, and
// skeleton graphics are built again from their data, back to their starting animation. Hiding the object
// empties its trails. The effects are collected when the component wakes, inactive ones included.
// Main thread only.
#pragma once

#include <vector>

#include "platform/effects/particle_system.h"
#include "platform/effects/trail_renderer.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/skeleton/rig_graphic.h"

namespace Zub::UI {

class ResetEffect : public Platform::MonoBehaviour {
  public:
    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    std::vector<Platform::Ref<Platform::Effects::TrailRenderer>> trailRenderers;
    std::vector<Platform::Ref<Platform::Effects::ParticleSystem>> particleSystems;
    std::vector<Platform::Ref<Platform::Rigs::RigGraphic>> rigGraphics;
};

}  // namespace Zub::UI
