/*
 * Takes a snapshot of the trail and particle renderers under the object in Awake, and lets the two
 * queue methods switch that snapshot back and forth. Trails are moved by sorting order, particles
 * by being disabled and enabled. Renderers added after Awake are not in the snapshot and stay
 * untouched.
 */
#include "widgets/resets/effect_renderer_queue_modifier.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"

namespace Zub::UI {

using Platform::Effects::ParticleSystemRenderer;
using Platform::Effects::TrailRenderer;

const Platform::TypeInfo& EffectRendererQueueModifier::StaticType() {
    using E = EffectRendererQueueModifier;
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<E>("Zub.UI.EffectRendererQueueModifier")
            .Base<Platform::MonoBehaviour>()
            .Creatable()
            .Field("parentCanvasSortingOrder", &E::parentCanvasSortingOrder)
            .Method("DecreaseRendererQueues", &E::DecreaseRendererQueues)
            .Method("RestoreRendererQueues", &E::RestoreRendererQueues)
            .Build();
    return type;
}

const Platform::TypeInfo& EffectRendererQueueModifier::GetTypeInfo() const {
    return StaticType();
}

void EffectRendererQueueModifier::Awake() {
    trails_.clear();
    trailOrders_.clear();
    particles_.clear();
    for (TrailRenderer* trail : GetGameObject()->GetComponentsInChildren<TrailRenderer>()) {
        trails_.emplace_back(trail);
        // Pushed in step with the trail, so the same index in both lists belongs to the same
        // trail.
        trailOrders_.push_back(trail->SortingOrder());
    }
    for (ParticleSystemRenderer* renderer :
         GetGameObject()->GetComponentsInChildren<ParticleSystemRenderer>()) {
        particles_.emplace_back(renderer);
    }
}

void EffectRendererQueueModifier::DecreaseRendererQueues() {
    for (const auto& trail : trails_) {
        if (TrailRenderer* t = trail.Get()) {
            // The canvas order is read at call time, so a changed value counts from the next call;
            // the default 1000 gives 999.
            t->SetSortingOrder(parentCanvasSortingOrder - 1);
        }
    }
    for (const auto& renderer : particles_) {
        if (ParticleSystemRenderer* r = renderer.Get()) {
            r->SetEnabled(false);
        }
    }
}

void EffectRendererQueueModifier::RestoreRendererQueues() {
    for (size_t i = 0; i < trails_.size(); ++i) {
        // A destroyed trail keeps its slot and is only passed over, which leaves the later indices
        // matched to their orders.
        if (TrailRenderer* t = trails_[i].Get()) {
            t->SetSortingOrder(trailOrders_[i]);
        }
    }
    for (const auto& renderer : particles_) {
        if (ParticleSystemRenderer* r = renderer.Get()) {
            // Awake records no enabled state, so a renderer that was already off before the
            // decrease comes out enabled too.
            r->SetEnabled(true);
        }
    }
}

}  // namespace Zub::UI
