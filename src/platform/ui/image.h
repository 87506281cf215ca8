// An image of the interface: a sprite (or a plain colour without one) drawn simple, nine-sliced, tiled or
// filled, in the graphic's colour. The fill amount (always within 0..1, whatever a scene file or a script
// wrote) is how far a filled image is shown; progress bars read it even headless. Main thread only.
#pragma once

#include "platform/engine/ref.h"
#include "platform/engine/sprite.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image_mesh.h"

namespace Platform::UI {

class Image : public MaskableGraphic {
  public:
    using Type = ImageType;

    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    Sprite* GetSprite() const { return m_Sprite.Get(); }
    void SetSprite(Sprite* sprite);
    // Shown instead of the sprite while set (a control's pressed picture, say).
    Sprite* OverrideSprite() const { return overrideSprite_.Get(); }
    void SetOverrideSprite(Sprite* sprite);
    Sprite* ActiveSprite() const;

    Type GetType() const { return m_Type; }
    void SetType(Type type);
    bool PreserveAspect() const { return m_PreserveAspect; }
    void SetPreserveAspect(bool preserve);
    bool FillCenter() const { return m_FillCenter; }
    void SetFillCenter(bool fill);
    FillMethod GetFillMethod() const { return m_FillMethod; }
    void SetFillMethod(FillMethod method);
    float FillAmount() const;
    void SetFillAmount(float amount);
    bool FillClockwise() const { return m_FillClockwise; }
    void SetFillClockwise(bool clockwise);
    int FillOrigin() const { return m_FillOrigin; }
    void SetFillOrigin(int origin);
    float PixelsPerUnitMultiplier() const { return m_PixelsPerUnitMultiplier; }
    // Kept at 0.01 or more.
    void SetPixelsPerUnitMultiplier(float multiplier);
    // Sprite pixels per canvas unit: the sprite's pixels per unit over the canvas's reference, times the
    // multiplier.
    float PixelsPerUnit() const;
    bool HasBorder() const;

    std::shared_ptr<const Render::Bitmap> MainTexture() const override;
    FilterMode TextureFilter() const override;
    void SetNativeSize() override;

  protected:
    void OnPopulateMesh(VertexHelper& vh) override;

  private:
    static float Clamp01(float value);
    Rect DrawingRect(Rect rect, const Sprite* sprite) const;

    Ref<Sprite> m_Sprite;
    Ref<Sprite> overrideSprite_;
    Type m_Type = Type::Simple;
    bool m_PreserveAspect = false;
    bool m_FillCenter = true;
    FillMethod m_FillMethod = FillMethod::Radial360;
    float m_FillAmount = 1.0f;
    bool m_FillClockwise = true;
    int m_FillOrigin = 0;
    float m_PixelsPerUnitMultiplier = 1.0f;
};

}  // namespace Platform::UI
