// The UI effect component: tone effects (grayscale, sepia, negative, pixelation) and colour effects
// (multiply, fill, add, subtract with its effect colour) of a graphic, each with a factor 0..1. The
// renderer applies them per batch (DrawBatch::effect); as a mesh effect the component also stamps its
// factors into every vertex's uv1 (effect factor, colour factor, effect mode, colour mode) for renderers
// that work per vertex. Main thread only.
#pragma once

#include <type_traits>

#include "platform/math/color.h"
#include "platform/ui/base_mesh_effect.h"
#include "platform/ui/draw_list.h"

namespace Platform::UI {

class UIEffect : public BaseMeshEffect {
  public:
    enum class EffectMode : int { None = 0, Grayscale = 1, Sepia = 2, Nega = 3, Pixel = 4 };
    enum class ColorMode : int { Multiply = 0, Fill = 1, Add = 2, Subtract = 3 };

    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    EffectMode GetEffectMode() const { return m_EffectMode; }
    void SetEffectMode(EffectMode mode);
    // Both factors are kept within 0..1.
    float EffectFactor() const { return m_EffectFactor; }
    void SetEffectFactor(float factor);
    ColorMode GetColorMode() const { return m_ColorMode; }
    void SetColorMode(ColorMode mode);
    float ColorFactor() const { return m_ColorFactor; }
    void SetColorFactor(float factor);
    Color EffectColor() const { return m_EffectColor; }
    void SetEffectColor(Color color);

    DrawEffect Parameters() const;
    void ModifyMesh(VertexHelper& vh) override;

  private:
    EffectMode m_EffectMode = EffectMode::None;
    float m_EffectFactor = 1;
    ColorMode m_ColorMode = ColorMode::Multiply;
    float m_ColorFactor = 0;
    Color m_EffectColor = Color::White();
};

const TypeInfo& DescribeType(std::type_identity<UIEffect::EffectMode>);
const TypeInfo& DescribeType(std::type_identity<UIEffect::ColorMode>);

}  // namespace Platform::UI
