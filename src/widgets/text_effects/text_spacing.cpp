/*
 * Spreads the characters of a finished text mesh by moving their quads. SetSpacing reports a
 * change, and ModifyMesh reads the mesh as a triangle stream and writes the moved corners back to
 * the indexed vertices.
 */
#include "widgets/text_effects/text_spacing.h"

#include <cmath>

#include "platform/engine/type_builder.h"

namespace Zub::UI {

const Platform::TypeInfo& TextSpacing::StaticType() {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<TextSpacing>("Zub.UI.TextSpacing")
            .Base<Platform::UI::BaseMeshEffect>()
            .Creatable()
            .SerializedProperty("_textSpacing", &TextSpacing::Spacing, &TextSpacing::SetSpacing)
            .Property("TextSpacing1", &TextSpacing::Spacing, &TextSpacing::SetSpacing)
            .Build();
    return type;
}

const Platform::TypeInfo& TextSpacing::GetTypeInfo() const {
    return StaticType();
}

void TextSpacing::SetSpacing(float spacing) {
    // NaN or infinity would spoil the vertex positions it is added to.
    if (!std::isfinite(spacing) || spacing == _textSpacing) {
        return;
    }
    _textSpacing = spacing;
    Changed();
}

// Entries of the triangle stream, six per character quad (vertices 0, 1, 2, 2, 3, 0 of each): entries 0
// to 2 of quad k are its vertices 4k to 4k + 2, entry 4 its vertex 4k + 3.
void TextSpacing::ModifyMesh(Platform::UI::VertexHelper& vh) {
    if (!IsActive() || vh.CurrentVertCount() == 0) {
        return;
    }
    vh.GetUIVertexStream(stream_);
    const int count = static_cast<int>(stream_.size());
    // Six entries are one quad, which has index 0 and would not move.
    if (count < 7) {
        return;
    }
    for (int i = 6; i < count; ++i) {
        const int k = i / 6;
        Platform::UI::UIVertex v = stream_[static_cast<size_t>(i)];
        v.position.x += _textSpacing * static_cast<float>(k);
        const int corner = i % 6;
        if (corner < 3) {
            // Six entries shrink to four vertices per quad: entry 13 has k = 2 and corner 1,
            // giving vertex 13 - 4 = 9.
            vh.SetUIVertex(v, i - 2 * k);
        } else if (corner == 4) {
            vh.SetUIVertex(v, 4 * k + 3);
        }
    }
}

}  // namespace Zub::UI
