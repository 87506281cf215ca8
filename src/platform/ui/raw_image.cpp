/*
 * Feeds a texture and a UV rectangle into the graphic's drawing: MainTexture and TextureFilter
 * supply what to draw with, OnPopulateMesh the mesh and its texture coordinates. The setters act
 * on a real difference and then mark the graphic dirty. Without a texture the getters fall back to
 * a null bitmap and bilinear filtering.
 */
#include "platform/ui/raw_image.h"

#include <cmath>

#include "platform/engine/type_builder.h"
#include "platform/ui/image_mesh.h"
#include "platform/ui/rect_transform.h"

namespace Platform::UI {

const TypeInfo& RawImage::StaticType() {
    using R = RawImage;
    static const TypeInfo type = TypeBuilder<R>("Engine.UI.RawImage")
                                     .Base<MaskableGraphic>()
                                     .Creatable()
                                     .SerializedProperty(
                                         "texture", [](const R& r) { return Ref<Texture2D>(r.Texture()); },
                                         [](R& r, Ref<Texture2D> t) { r.SetTexture(t.Get()); })
                                     .SerializedProperty("uvRect", &R::UvRect, &R::SetUvRect)
                                     .Build();
    return type;
}

const TypeInfo& RawImage::GetTypeInfo() const {
    return StaticType();
}

// A new texture dirties everything, since bitmap and filter change with it; a new UV rectangle
// dirties the vertices alone.
void RawImage::SetTexture(Texture2D* texture) {
    if (m_Texture.Get() != texture) {
        m_Texture.Reset(texture);
        SetAllDirty();
    }
}

// A rectangle with a NaN or infinite component is dropped silently and the old one stays, which
// keeps such values out of the mesh.
void RawImage::SetUvRect(Rect uvRect) {
    const bool finite = std::isfinite(uvRect.x) && std::isfinite(uvRect.y) && std::isfinite(uvRect.width) &&
                        std::isfinite(uvRect.height);
    if (finite && !(uvRect == m_UVRect)) {
        m_UVRect = uvRect;
        SetVerticesDirty();
    }
}

std::shared_ptr<const Render::Bitmap> RawImage::MainTexture() const {
    const Texture2D* texture = m_Texture.Get();
    return texture != nullptr ? texture->Bitmap() : nullptr;
}

FilterMode RawImage::TextureFilter() const {
    const Texture2D* texture = m_Texture.Get();
    return texture != nullptr ? texture->GetFilterMode() : FilterMode::Bilinear;
}

void RawImage::SetNativeSize() {
    const Texture2D* texture = m_Texture.Get();
    RectTransform* rect = GetRectTransform();
    if (texture == nullptr || rect == nullptr) {
        return;
    }
    // With the anchors brought together their span is zero, so the size delta is the size itself.
    // A 256x128 texture with a UV rectangle 0.5 wide and 1 high gives 128x128.
    rect->SetAnchorMax(rect->AnchorMin());
    rect->SetSizeDelta({texture->Width() * m_UVRect.width, texture->Height() * m_UVRect.height});
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    const RectTransform* transform = GetRectTransform();
    if (transform == nullptr) {
        return;
    }
    // Handed over as corners, not as origin and size: x 0.5 with width 0.5 becomes 0.5 to 1.
    const Rect uv = m_UVRect;
    ImageMesh::Simple(vh, transform->GetRect(), {uv.XMin(), uv.YMin(), uv.XMax(), uv.YMax()}, VertexColor());
}

}  // namespace Platform::UI
