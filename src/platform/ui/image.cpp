/*
 * Turns the state of an interface image into mesh geometry. The setters store a value that differs
 * from the current one and mark the graphic dirty; OnPopulateMesh later reads that state and
 * passes rectangle, texture coordinates and colour to the ImageMesh builder for the image's type.
 * Mesh, texture, filter, border and native size take their sprite from ActiveSprite, so an
 * override replaces the plain sprite in all of them at once. PixelsPerUnit turns sprite pixels
 * into local units for borders, tiles and the native size.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/type_builder.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace Platform::UI {

const TypeInfo& Image::StaticType() {
    using I = Image;
    // Built on the first call and shared by later ones. The overrideSprite getter goes through
    // ActiveSprite, so with no override set it yields the plain sprite instead of null.
    static const TypeInfo type =
        TypeBuilder<I>("Engine.UI.Image")
            .Base<MaskableGraphic>()
            .Creatable()
            .SerializedProperty(
                "sprite", [](const I& i) { return Ref<Sprite>(i.GetSprite()); },
                [](I& i, Ref<Sprite> s) { i.SetSprite(s.Get()); })
            .SerializedProperty("type", &I::GetType, &I::SetType)
            .SerializedProperty("preserveAspect", &I::PreserveAspect, &I::SetPreserveAspect)
            .SerializedProperty("fillCenter", &I::FillCenter, &I::SetFillCenter)
            .SerializedProperty("fillMethod", &I::GetFillMethod, &I::SetFillMethod)
            .SerializedProperty("fillAmount", &I::FillAmount, &I::SetFillAmount)
            .SerializedProperty("fillClockwise", &I::FillClockwise, &I::SetFillClockwise)
            .SerializedProperty("fillOrigin", &I::FillOrigin, &I::SetFillOrigin)
            .SerializedProperty("pixelsPerUnitMultiplier", &I::PixelsPerUnitMultiplier,
                                &I::SetPixelsPerUnitMultiplier)
            .Property(
                "overrideSprite", [](const I& i) { return Ref<Sprite>(i.ActiveSprite()); },
                [](I& i, Ref<Sprite> s) { i.SetOverrideSprite(s.Get()); })
            .Property("hasBorder", &I::HasBorder)
            .Property("pixelsPerUnit", &I::PixelsPerUnit)
            .Build();
    return type;
}

const TypeInfo& Image::GetTypeInfo() const {
    return StaticType();
}

float Image::Clamp01(float value) {
    // NaN needs its own test: its ordered comparisons are false, so it would slip past both
    // limits. -0.2 and NaN give 0, and 1.7 gives 1.
    if (std::isnan(value) || value < 0.0f) {
        return 0.0f;
    }
    return value > 1.0f ? 1.0f : value;
}

float Image::FillAmount() const {
    return Clamp01(m_FillAmount);
}

void Image::SetFillAmount(float amount) {
    // Clamping comes before the comparison, so setting 1.5 on a full image changes nothing and
    // causes no rebuild.
    amount = Clamp01(amount);
    if (amount != m_FillAmount) {
        m_FillAmount = amount;
        SetVerticesDirty();
    }
}

void Image::SetSprite(Sprite* sprite) {
    if (m_Sprite.Get() != sprite) {
        m_Sprite.Reset(sprite);
        // A new sprite can change the texture and its filter as well as the mesh, so marking the
        // vertices alone would not be enough.
        SetAllDirty();
    }
}

// Null removes the override; the plain sprite is kept untouched meanwhile and shows again.
void Image::SetOverrideSprite(Sprite* sprite) {
    if (overrideSprite_.Get() != sprite) {
        overrideSprite_.Reset(sprite);
        SetAllDirty();
    }
}

Sprite* Image::ActiveSprite() const {
    Sprite* over = overrideSprite_.Get();
    return over != nullptr ? over : m_Sprite.Get();
}

void Image::SetType(Type type) {
    if (type != m_Type) {
        m_Type = type;
        SetVerticesDirty();
    }
}

void Image::SetPreserveAspect(bool preserve) {
    if (preserve != m_PreserveAspect) {
        m_PreserveAspect = preserve;
        SetVerticesDirty();
    }
}

void Image::SetFillCenter(bool fill) {
    if (fill != m_FillCenter) {
        m_FillCenter = fill;
        SetVerticesDirty();
    }
}

void Image::SetFillMethod(FillMethod method) {
    if (method != m_FillMethod) {
        m_FillMethod = method;
        // The same origin number names different sides under different methods (1 is Right for
        // Horizontal but Top for Vertical), so the old one is not carried over. A caller that
        // changes both must set the method first, or its origin is lost.
        m_FillOrigin = 0;
        SetVerticesDirty();
    }
}

void Image::SetFillClockwise(bool clockwise) {
    if (clockwise != m_FillClockwise) {
        m_FillClockwise = clockwise;
        SetVerticesDirty();
    }
}

void Image::SetFillOrigin(int origin) {
    if (origin != m_FillOrigin) {
        m_FillOrigin = origin;
        SetVerticesDirty();
    }
}

void Image::SetPixelsPerUnitMultiplier(float multiplier) {
    // NaN and the infinities become 1, while 0 and -3 are raised to 0.01. The multiplier therefore
    // cannot bring PixelsPerUnit, which callers divide by, to zero.
    multiplier = std::isfinite(multiplier) ? std::max(0.01f, multiplier) : 1.0f;
    if (multiplier != m_PixelsPerUnitMultiplier) {
        m_PixelsPerUnitMultiplier = multiplier;
        SetVerticesDirty();
    }
}

float Image::PixelsPerUnit() const {
    const Sprite* sprite = ActiveSprite();
    // Sprite and canvas each fall back to 100 when absent. A sprite of 200 on a canvas of 100 with
    // multiplier 1 gives 2, so 64 sprite pixels cover 32 units.
    const float spritePixels = sprite != nullptr ? sprite->PixelsPerUnit() : 100.0f;
    const Canvas* canvas = GetCanvas();
    const float reference = canvas != nullptr ? canvas->ReferencePixelsPerUnit() : 100.0f;
    return spritePixels / reference * m_PixelsPerUnitMultiplier;
}

bool Image::HasBorder() const {
    const Sprite* sprite = ActiveSprite();
    return sprite != nullptr && sprite->HasBorder();
}

std::shared_ptr<const Render::Bitmap> Image::MainTexture() const {
    const Sprite* sprite = ActiveSprite();
    const Texture2D* texture = sprite != nullptr ? sprite->Texture() : nullptr;
    return texture != nullptr ? texture->Bitmap() : nullptr;
}

FilterMode Image::TextureFilter() const {
    const Sprite* sprite = ActiveSprite();
    const Texture2D* texture = sprite != nullptr ? sprite->Texture() : nullptr;
    return texture != nullptr ? texture->GetFilterMode() : FilterMode::Bilinear;
}

void Image::SetNativeSize() {
    const Sprite* sprite = ActiveSprite();
    RectTransform* rect = GetRectTransform();
    if (sprite == nullptr || rect == nullptr) {
        return;
    }
    const float ppu = PixelsPerUnit();
    const Rect r = sprite->TextureRect();
    // With both anchors at one point the size delta is the whole size; with anchors apart it would
    // be added to the stretch between them.
    rect->SetAnchorMax(rect->AnchorMin());
    rect->SetSizeDelta({r.width / ppu, r.height / ppu});
}

Rect Image::DrawingRect(Rect rect, const Sprite* sprite) const {
    if (!m_PreserveAspect || sprite == nullptr) {
        return rect;
    }
    // The transform must exist by this point; OnPopulateMesh returns early without one.
    const RectTransform* transform = GetRectTransform();
    return ImageMesh::PreserveAspect(rect, sprite->TextureRect().Size(), transform->Pivot());
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    const RectTransform* transform = GetRectTransform();
    if (transform == nullptr) {
        return;
    }
    const Rect rect = transform->GetRect();
    const Sprite* sprite = ActiveSprite();
    const Color32 color = VertexColor();
    const Vector4 outer = sprite != nullptr ? sprite->OuterUV() : Vector4{0, 0, 1, 1};
    // Simple and Filled go through DrawingRect; Sliced and Tiled cover the full rectangle even
    // when the aspect is to be preserved. A value outside the four cases draws nothing.
    switch (m_Type) {
        case Type::Simple:
            ImageMesh::Simple(vh, DrawingRect(rect, sprite), outer, color);
            return;
        case Type::Sliced:
            if (sprite == nullptr || !sprite->HasBorder()) {
                ImageMesh::Simple(vh, rect, outer, color);
                return;
            }
            // The border is divided into local units here: 20 sprite pixels at 2 pixels per unit
            // become 10 units.
            ImageMesh::Sliced(vh, rect, outer, sprite->InnerUV(), sprite->Border() / PixelsPerUnit(), color,
                              m_FillCenter);
            return;
        case Type::Tiled: {
            if (sprite == nullptr) {
                ImageMesh::Simple(vh, rect, outer, color);
                return;
            }
            const float ppu = PixelsPerUnit();
            const Rect r = sprite->TextureRect();
            ImageMesh::Tiled(vh, rect, outer, {r.width / ppu, r.height / ppu}, color);
            return;
        }
        case Type::Filled:
            ImageMesh::Filled(vh, DrawingRect(rect, sprite), outer, color,
                              FillSettings{m_FillMethod, FillAmount(), m_FillOrigin, m_FillClockwise});
            return;
    }
}

}  // namespace Platform::UI
