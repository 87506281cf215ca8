/*
 * Merges the particles of several systems into one mesh in this object's local space. LateUpdate
 * folds the systems' versions into one number and asks for a rebuild when it differs from the
 * last; OnPopulateMesh then writes the quads and picks the texture that MainTexture hands out.
 * Systems decides what is drawn, and DrawsFor tells a system's own renderer to leave the drawing
 * to this component.
 */
#include "platform/effects/particle_graphic.h"

#include <cmath>

#include "platform/effects/particle_system.h"
#include "platform/effects/particle_system_renderer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/math/mathf.h"

namespace Platform::Effects {

void ParticleGraphic::OnAttached() {
    UI::MaskableGraphic::OnAttached();
    SetRaycastTarget(false);
}

void ParticleGraphic::SetScale(float scale) {
    // ParticleSizeFollower sets the scale each frame, so an unchanged value must not cause a
    // rebuild.
    if (std::isfinite(scale) && scale > 0 && scale != scale_) {
        scale_ = scale;
        SetVerticesDirty();
    }
}

bool ParticleGraphic::DrawsFor(const GameObject& object) {
    for (const GameObject* go = &object; go != nullptr; go = go->Parent()) {
        if (const auto* graphic = go->GetComponent<ParticleGraphic>();
            graphic != nullptr && graphic->IsActive()) {
            return true;
        }
    }
    return false;
}

std::vector<ParticleSystem*> ParticleGraphic::Systems() const {
    std::vector<ParticleSystem*> systems;
    if (const GameObject* go = GetGameObject()) {
        for (ParticleSystem* system : go->GetComponentsInChildren<ParticleSystem>()) {
            const auto* renderer = system->GetComponent<ParticleSystemRenderer>();
            // A system without a renderer is still drawn; only an inactive renderer hides it.
            if (renderer == nullptr || renderer->IsActive()) {
                systems.push_back(system);
            }
        }
    }
    return systems;
}

std::shared_ptr<const Render::Bitmap> ParticleGraphic::MainTexture() const {
    const Texture2D* texture = texture_.Get();
    return texture != nullptr ? texture->Bitmap() : nullptr;
}

void ParticleGraphic::LateUpdate() {
    uint64_t version = 0;
    for (const ParticleSystem* system : Systems()) {
        // The fold depends on order and on number: versions 2 and 0 give 3 * 31 + 1 = 94, while 0
        // and 2 give 31 + 3 = 34. Adding 1 lets a system still at version 0 count.
        version = version * 31 + system->Version() + 1;
    }
    if (version != drawnVersion_) {
        drawnVersion_ = version;
        SetVerticesDirty();
    }
}

void ParticleGraphic::OnPopulateMesh(UI::VertexHelper& vh) {
    vh.Clear();
    const GameObject* go = GetGameObject();
    if (go == nullptr) {
        return;
    }
    const Transform* own = go->GetTransform();
    const Color tint = GetColor();
    texture_.Reset();
    for (const ParticleSystem* system : Systems()) {
        const auto* renderer = system->GetComponent<ParticleSystemRenderer>();
        // Renderers are asked in turn until one yields a texture; the whole mesh then shows that
        // one.
        if (!texture_ && renderer != nullptr) {
            texture_.Reset(renderer->Texture());
        }
        const bool world = system->Main().simulationSpace == ParticleSimulationSpace::World;
        const Transform* from = system->GetGameObject()->GetTransform();
        for (const Particle& p : system->Particles()) {
            // Local particles pass through their own system's transform first, as that may belong
            // to a child. Scaling comes last, so it works about this object's origin.
            const Vector3 center =
                own->InverseTransformPoint(world ? p.position : from->TransformPoint(p.position)) * scale_;
            const float half = system->SizeOf(p) * scale_ / 2;
            const float c = std::cos(p.rotation * Mathf::DEG2RAD) * half;
            const float s = std::sin(p.rotation * Mathf::DEG2RAD) * half;
            const Color32 color = Color32::FromColor(system->ColorOf(p) * tint);
            const int first = vh.CurrentVertCount();
            const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
            for (const auto& k : corners) {
                vh.AddVert({center.x + k[0] * c - k[1] * s, center.y + k[0] * s + k[1] * c, center.z}, color,
                           {(k[0] + 1) / 2, (k[1] + 1) / 2, 0, 0});
            }
            vh.AddTriangle(first, first + 1, first + 2);
            vh.AddTriangle(first + 2, first + 3, first);
        }
    }
}

}  // namespace Platform::Effects
