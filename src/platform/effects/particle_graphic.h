// The UI particle component ("Engine.UIParticles.ParticleGraphic"): draws, in one mesh, the particle
// systems on its object and below it (those whose renderer is enabled, in hierarchy order), scaled by
// `scale` about its own origin, so that effects made at one size fit an interface element of another.
// The systems it draws are not drawn again by their own renderers. It shows the first system's texture.
// Main thread only.
#pragma once

#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/texture2d.h"
#include "platform/ui/graphic.h"

namespace Platform::Effects {

class ParticleSystem;

class ParticleGraphic : public UI::MaskableGraphic {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    float Scale() const { return scale_; }
    // Refused unless positive and finite.
    void SetScale(float scale);
    // The systems it draws now.
    std::vector<ParticleSystem*> Systems() const;
    // Whether an enabled particle graphic at or above `object` draws its systems.
    static bool DrawsFor(const GameObject& object);

    std::shared_ptr<const Render::Bitmap> MainTexture() const override;
    void LateUpdate() override;

  protected:
    void OnAttached() override;
    void OnPopulateMesh(UI::VertexHelper& vh) override;

  private:
    float scale_ = 1;
    uint64_t drawnVersion_ = 0;
    Ref<Texture2D> texture_;
};

}  // namespace Platform::Effects
