/*
 * Brings trails and skeleton graphics back to a fresh state when their object is shown. Awake
 * fills three lists, OnEnable and OnDisable walk those they act on, and the described properties
 * can read or replace them. Each reference is checked at use, since it may no longer lead to an
 * effect.
 */
#include "widgets/resets/reset_effect.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"
#include "widgets/resets/train_renderer_extensions.h"

namespace Zub::UI {
namespace {

// Wraps the found components in references, in the order the search returns them; an empty result
// gives an empty list, which the loops below simply pass over.
template <typename T>
std::vector<Platform::Ref<T>> Collect(const Platform::GameObject& go) {
    std::vector<Platform::Ref<T>> refs;
    for (T* found : go.GetComponentsInChildren<T>(true)) {
        refs.emplace_back(found);
    }
    return refs;
}

}  // namespace

const Platform::TypeInfo& ResetEffect::StaticType() {
    using R = ResetEffect;
    using Platform::Ref;
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<R>("Zub.UI.ResetEffect")
            .Base<Platform::MonoBehaviour>()
            .Creatable()
            .Property(
                "TrailRenderers", [](const R& r) { return r.trailRenderers; },
                [](R& r, std::vector<Ref<Platform::Effects::TrailRenderer>> v) {
                    r.trailRenderers = std::move(v);
                })
            .Property(
                "ParticleSystems", [](const R& r) { return r.particleSystems; },
                [](R& r, std::vector<Ref<Platform::Effects::ParticleSystem>> v) {
                    r.particleSystems = std::move(v);
                })
            .Property(
                "RigGraphics", [](const R& r) { return r.rigGraphics; },
                [](R& r, std::vector<Ref<Platform::Rigs::RigGraphic>> v) { r.rigGraphics = std::move(v); })
            .Build();
    return type;
}

const Platform::TypeInfo& ResetEffect::GetTypeInfo() const {
    return StaticType();
}

void ResetEffect::Awake() {
    const Platform::GameObject& go = *GetGameObject();
    trailRenderers = Collect<Platform::Effects::TrailRenderer>(go);
    particleSystems = Collect<Platform::Effects::ParticleSystem>(go);
    rigGraphics = Collect<Platform::Rigs::RigGraphic>(go);
}

void ResetEffect::OnEnable() {
    for (const auto& ref : trailRenderers) {
        if (Platform::Effects::TrailRenderer* trail = ref.Get()) {
            // Clear drops the points at once; Reset then holds the trail's time at -1 until the
            // end of the frame, in a routine that needs this component active.
            trail->Clear();
            TrainRendererExtensions::Reset(trail, this);
        }
    }
    for (const auto& ref : rigGraphics) {
        if (Platform::Rigs::RigGraphic* rig = ref.Get()) {
            rig->Clear();
            rig->Initialize(true);
        }
    }
}

void ResetEffect::OnDisable() {
    for (const auto& ref : trailRenderers) {
        if (Platform::Effects::TrailRenderer* trail = ref.Get()) {
            trail->Clear();
        }
    }
}

}  // namespace Zub::UI
