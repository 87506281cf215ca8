/*
 * Fits the effect inside the rectangle by passing the smaller of two size ratios to the
 * ParticleGraphic on the same object.
 */
#include "platform/effects/particle_size_follower.h"

#include <algorithm>
#include <cmath>

#include "platform/effects/particle_graphic.h"
#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"

namespace Platform::Effects {

bool ParticleSizeFollower::Follow() {
    auto* graphic = GetComponent<ParticleGraphic>();
    const GameObject* go = GetGameObject();
    const auto* rect = go != nullptr ? dynamic_cast<const UI::RectTransform*>(go->GetTransform()) : nullptr;
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
    if (graphic == nullptr || rect == nullptr || !(referenceSize_.x > 0) || !(referenceSize_.y > 0) ||
        !std::isfinite(referenceSize_.x) || !std::isfinite(referenceSize_.y)) {
        return false;
    }
    const Rect r = rect->GetRect();
    // A 200 by 50 rectangle against a reference of 100 by 100 gives min(2, 0.5) = 0.5.
    const float scale = std::min(r.width / referenceSize_.x, r.height / referenceSize_.y);
    if (!(scale > 0)) {
        return false;
    }
    graphic->SetScale(scale);
    return true;
}

}  // namespace Platform::Effects
