// Draws the particles of the ParticleSystem on its object ("Engine.ParticleSystemRenderer"): each a square
// of the particle's size, turned by its rotation, showing the texture (or a plain square without one) in
// the particle's colour times the graphic's. Disabling it hides the particles while the system goes on;
// under a ParticleGraphic, that graphic draws them instead.
// Inside a canvas it draws at its sorting order among the canvases (see SortingCanvas). Main thread only.
#pragma once

#include "platform/engine/ref.h"
#include "platform/engine/texture2d.h"
#include "platform/ui/graphic.h"

namespace Platform::Effects {

class ParticleSystem;

class ParticleSystemRenderer : public UI::MaskableGraphic {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);
    Texture2D* Texture() const { return texture_.Get(); }
    void SetTexture(Texture2D* texture);

    std::shared_ptr<const Render::Bitmap> MainTexture() const override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnTransformParentChanged() override;

  protected:
    void OnAttached() override;
    void OnPopulateMesh(UI::VertexHelper& vh) override;

  private:
    int sortingOrder_ = 0;
    Ref<Texture2D> texture_;
    uint64_t drawnVersion_ = 0;
};

}  // namespace Platform::Effects
