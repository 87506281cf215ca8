/*
 * Holds the tone and colour settings of a graphic and hands them on in two forms: Parameters gives
 * them as one value for a whole batch, ModifyMesh writes them into each vertex. Every setter
 * compares first and calls Changed() only when the stored value really differs, so setting the
 * same value again costs nothing.
 */
#include "platform/ui/ui_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/type_builder.h"
#include "platform/tween/ui_tween_shortcuts.h"

namespace Platform::UI {
namespace {

// Not-a-number becomes 0: std::clamp would let it through, and as it never equals itself, each
// later set would count as a change. 1.5 gives 1 and -0.2 gives 0.
float Clamp01(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

// The numbers repeat those of the enumeration in the header and must be kept equal to them.
const TypeInfo& DescribeType(std::type_identity<UIEffect::EffectMode>) {
    static const TypeInfo type = DescribeEnum<UIEffect::EffectMode>(
        "Engine.UIEffects.EffectMode",
        {{"None", 0}, {"Grayscale", 1}, {"Sepia", 2}, {"Nega", 3}, {"Pixel", 4}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<UIEffect::ColorMode>) {
    static const TypeInfo type = DescribeEnum<UIEffect::ColorMode>(
        "Engine.UIEffects.ColorMode", {{"Multiply", 0}, {"Fill", 1}, {"Add", 2}, {"Subtract", 3}});
    return type;
}

const TypeInfo& UIEffect::StaticType() {
    using E = UIEffect;
    static const TypeInfo type =
        TypeBuilder<E>("Engine.UIEffects.UIEffect")
            .Base<BaseMeshEffect>()
            .Extension<Motion::UiTweenShortcuts>()  // its tween shortcuts, as methods
            .Creatable()
            .SerializedProperty("effectMode", &E::GetEffectMode, &E::SetEffectMode)
            .SerializedProperty("effectFactor", &E::EffectFactor, &E::SetEffectFactor)
            .SerializedProperty("colorMode", &E::GetColorMode, &E::SetColorMode)
            .SerializedProperty("colorFactor", &E::ColorFactor, &E::SetColorFactor)
            .SerializedProperty("effectColor", &E::EffectColor, &E::SetEffectColor)
            .Build();
    return type;
}

const TypeInfo& UIEffect::GetTypeInfo() const {
    return StaticType();
}

void UIEffect::SetEffectMode(EffectMode mode) {
    if (mode != m_EffectMode) {
        m_EffectMode = mode;
        Changed();
    }
}

void UIEffect::SetEffectFactor(float factor) {
    // Clamped before the comparison, so setting 2 on a factor of 1 is no change.
    factor = Clamp01(factor);
    if (factor != m_EffectFactor) {
        m_EffectFactor = factor;
        Changed();
    }
}

void UIEffect::SetColorMode(ColorMode mode) {
    if (mode != m_ColorMode) {
        m_ColorMode = mode;
        Changed();
    }
}

void UIEffect::SetColorFactor(float factor) {
    factor = Clamp01(factor);
    if (factor != m_ColorFactor) {
        m_ColorFactor = factor;
        Changed();
    }
}

void UIEffect::SetEffectColor(Color color) {
    if (!(color == m_EffectColor)) {
        m_EffectColor = color;
        Changed();
    }
}

// Filled by position, so the order here must follow the members of DrawEffect.
DrawEffect UIEffect::Parameters() const {
    return {static_cast<int>(m_EffectMode), m_EffectFactor, static_cast<int>(m_ColorMode), m_ColorFactor,
            m_EffectColor};
}

void UIEffect::ModifyMesh(VertexHelper& vh) {
    // Grayscale at 0.5 with Fill at 0.25 gives (0.5, 0.25, 1, 1). The effect colour is not part of
    // the stamp; it travels only through Parameters. Whatever uv1 held before is overwritten.
    const Vector4 stamp{m_EffectFactor, m_ColorFactor, static_cast<float>(m_EffectMode),
                        static_cast<float>(m_ColorMode)};
    for (UIVertex& vertex : vh.MutableVertices()) {
        vertex.uv1 = stamp;
    }
}

}  // namespace Platform::UI
