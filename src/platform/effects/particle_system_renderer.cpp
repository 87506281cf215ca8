/*
 * Draws one system's particles as quads in the object's local space, unless a ParticleGraphic at
 * or above it has taken them over. LateUpdate compares the system's version with the last one seen
 * and asks for a new mesh on a difference, which OnPopulateMesh then builds. The sorting order is
 * kept here and passed on to SortingCanvas when it is set, on enabling and after a change of
 * parent.
 */
#include "platform/effects/particle_system_renderer.h"

#include <cmath>

#include "platform/effects/particle_graphic.h"
#include "platform/effects/particle_system.h"
#include "platform/effects/sorting_canvas.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/math/mathf.h"

namespace Platform::Effects {

void ParticleSystemRenderer::OnAttached() {
    UI::MaskableGraphic::OnAttached();
    SetRaycastTarget(false);
}

void ParticleSystemRenderer::SetSortingOrder(int order) {
    sortingOrder_ = order;
    if (GameObject* go = GetGameObject()) {
        SortingCanvas::Apply(*go, order);
    }
}

void ParticleSystemRenderer::SetTexture(Texture2D* texture) {
    texture_.Reset(texture);
    SetAllDirty();
}

std::shared_ptr<const Render::Bitmap> ParticleSystemRenderer::MainTexture() const {
    const Texture2D* texture = texture_.Get();
    return texture != nullptr ? texture->Bitmap() : nullptr;
}

void ParticleSystemRenderer::OnEnable() {
    UI::MaskableGraphic::OnEnable();
    // SortingCanvas adds nothing outside a canvas, so the stored order is applied again whenever
    // the object may have come inside one.
    SetSortingOrder(sortingOrder_);
}

void ParticleSystemRenderer::OnTransformParentChanged() {
    SetSortingOrder(sortingOrder_);
}

void ParticleSystemRenderer::LateUpdate() {
    const ParticleSystem* system = GetComponent<ParticleSystem>();
    const uint64_t version = system != nullptr ? system->Version() : 0;
    if (version != drawnVersion_) {
        drawnVersion_ = version;
        SetVerticesDirty();
    }
}

void ParticleSystemRenderer::OnPopulateMesh(UI::VertexHelper& vh) {
    // Cleared before the early return, so that no old quads remain once a ParticleGraphic takes
    // over.
    vh.Clear();
    const ParticleSystem* system = GetComponent<ParticleSystem>();
    const GameObject* go = GetGameObject();
    // A particle graphic above draws these particles already.
    if (system == nullptr || go == nullptr || ParticleGraphic::DrawsFor(*go)) {
        return;
    }
    const bool world = system->Main().simulationSpace == ParticleSimulationSpace::World;
    const Transform* own = go->GetTransform();
    const Color tint = GetColor();
    for (const Particle& p : system->Particles()) {
        // The mesh is in local space, so world-space particles are brought back into it.
        const Vector3 center = world ? own->InverseTransformPoint(p.position) : p.position;
        const float half = system->SizeOf(p) / 2;
        const float radians = p.rotation * Mathf::DEG2RAD;
        const float c = std::cos(radians) * half;
        const float s = std::sin(radians) * half;
        const Color32 color = Color32::FromColor(system->ColorOf(p) * tint);
        const int first = vh.CurrentVertCount();
        // Bottom left, top left, top right, bottom right.
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (const auto& k : corners) {
            // `c` and `s` already include half the size. With size 2 and a rotation of 90 degrees
            // they are 0 and 1, so corner (1, 1) lands at (-1, 1) from the centre.
            const Vector3 at{center.x + k[0] * c - k[1] * s, center.y + k[0] * s + k[1] * c, center.z};
            vh.AddVert(at, color, {(k[0] + 1) / 2, (k[1] + 1) / 2, 0, 0});
        }
        vh.AddTriangle(first, first + 1, first + 2);
        vh.AddTriangle(first + 2, first + 3, first);
    }
}

}  // namespace Platform::Effects
