// Keeps a ParticleGraphic's scale in step with its rectangle ("Engine.UIParticles.ParticleSizeFollower"):
// every frame the scale becomes the smaller of the rectangle's width and height ratios to
// `referenceSize`, the size the effect was made for. Without a graphic, a rectangle or a usable reference
// size it changes nothing. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/math/vector2.h"

namespace Platform::Effects {

class ParticleSizeFollower : public MonoBehaviour {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    Vector2 ReferenceSize() const { return referenceSize_; }
    void SetReferenceSize(Vector2 size) { referenceSize_ = size; }

    // Applies the scale now; false when it cannot.
    bool Follow();
    void LateUpdate() override { Follow(); }

  private:
    Vector2 referenceSize_{100, 100};
};

}  // namespace Platform::Effects
