// A texture drawn over the rectangle as it is, no sprite needed, showing the part of it that the UV
// rectangle selects (texture coordinates, origin at the bottom left; beyond 0..1 the texture's wrap mode
// applies). Main thread only.
#pragma once

#include "platform/engine/ref.h"
#include "platform/engine/texture2d.h"
#include "platform/math/rect.h"
#include "platform/ui/graphic.h"

namespace Platform::UI {

class RawImage : public MaskableGraphic {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    Texture2D* Texture() const { return m_Texture.Get(); }
    void SetTexture(Texture2D* texture);
    Rect UvRect() const { return m_UVRect; }
    void SetUvRect(Rect uvRect);

    std::shared_ptr<const Render::Bitmap> MainTexture() const override;
    FilterMode TextureFilter() const override;
    void SetNativeSize() override;

  protected:
    void OnPopulateMesh(VertexHelper& vh) override;

  private:
    Ref<Texture2D> m_Texture;
    Rect m_UVRect{0, 0, 1, 1};
};

}  // namespace Platform::UI
