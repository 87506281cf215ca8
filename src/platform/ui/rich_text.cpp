/*
 * Adds three things to the laid-out text it inherits: a lookup of links by screen point, a text
 * style chosen by id, and a four-corner colour gradient on each character. The base class builds
 * the mesh first, and the gradient is then multiplied into the finished vertices. Link queries
 * read the boxes of the last layout, so their indices hold only for that layout. The gradient
 * setters merely mark the vertices dirty; the new colours appear when the mesh is next populated.
 */
#include "platform/ui/rich_text.h"

#include <algorithm>
#include <cmath>

#include "platform/math/color32.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_graphic_script_type.h"
#include "platform/ui/text_style_runtime.h"

namespace Platform::UI {
namespace {

Color32 Tinted(Color32 c, Color by) {
    auto channel = [](uint8_t v, float f) {
        return static_cast<uint8_t>(std::lround(static_cast<float>(v) * std::clamp(f, 0.0f, 1.0f)));
    };
    return {channel(c.r, by.r), channel(c.g, by.g), channel(c.b, by.b), channel(c.a, by.a)};
}

}  // namespace

const TypeInfo& DescribeType(std::type_identity<VertexGradient>) {
    using G = VertexGradient;
    static const TypeInfo type = TypeBuilder<G>("Engine.UI.VertexGradient")
                                     .Struct()
                                     .Constructor<>()
                                     .ScriptField("topLeft", &G::topLeft)
                                     .ScriptField("topRight", &G::topRight)
                                     .ScriptField("bottomLeft", &G::bottomLeft)
                                     .ScriptField("bottomRight", &G::bottomRight)
                                     .Build();
    return type;
}

const TypeInfo& RichText::StaticType() {
    static const TypeInfo type = [] {
        TypeBuilder<RichText> builder("Engine.UI.RichText");
        builder.Base<MaskableGraphic>().Creatable();
        DescribeTextMembers(builder)
            .Property("linkCount", [](const RichText& text) { return static_cast<int>(text.Links().size()); })
            .Method("GetLinkIndexAt", &RichText::GetLinkIndexAt)
            .Method("GetLinkId", &RichText::GetLinkId)
            .SerializedProperty("textId", &RichText::TextId, &RichText::SetTextId)
            .SerializedProperty("enableVertexGradient", &RichText::EnableVertexGradient,
                                &RichText::SetEnableVertexGradient)
            .SerializedProperty("colorGradient", &RichText::ColorGradient, &RichText::SetColorGradient)
            .Method("ApplyTextStyle", &RichText::ApplyTextStyle);
        return builder.Build();
    }();
    return type;
}

const TypeInfo& RichText::GetTypeInfo() const {
    return StaticType();
}

int RichText::GetLinkIndexAt(Vector2 screenPoint) const {
    const RectTransform* transform = GetRectTransform();
    if (transform == nullptr || Links().empty()) {
        return -1;
    }
    // The link boxes are tested in the element's own space, so the point is converted once, ahead
    // of the loop.
    const Vector3 local = transform->InverseTransformPoint({screenPoint.x, screenPoint.y, 0});
    const std::vector<TextLinkInfo>& links = Links();
    for (size_t i = 0; i < links.size(); ++i) {
        // One link can own several boxes. Where boxes of two links overlap, the link earlier in
        // the list wins.
        for (const Rect& box : links[i].boxes) {
            if (box.Contains({local.x, local.y})) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

std::string RichText::GetLinkId(int index) const {
    // The negative test has to come before the cast, which would turn -1 into a huge unsigned
    // index.
    if (index < 0 || static_cast<size_t>(index) >= Links().size()) {
        return {};
    }
    return Links()[static_cast<size_t>(index)].id;
}

void RichText::SetTextId(int id) {
    // Setting the same id again does not reapply the style; ApplyTextStyle does that on request.
    if (id == m_TextId) {
        return;
    }
    m_TextId = id;
    ApplyTextStyle();
}

void RichText::ApplyTextStyle() {
    if (m_TextId >= 1) {
        TextStyleRuntime::Apply(*this, m_TextId);
    }
}

void RichText::SetEnableVertexGradient(bool on) {
    if (on != m_EnableVertexGradient) {
        m_EnableVertexGradient = on;
        SetVerticesDirty();
    }
}

void RichText::SetColorGradient(const VertexGradient& gradient) {
    if (!(gradient == m_ColorGradient)) {
        m_ColorGradient = gradient;
        SetVerticesDirty();
    }
}

void RichText::OnEnable() {
    TextGraphic::OnEnable();
    ApplyTextStyle();
}

void RichText::OnPopulateMesh(VertexHelper& vh) {
    // The base call must come first, because the gradient multiplies colours that are already in
    // the mesh.
    TextGraphic::OnPopulateMesh(vh);
    if (!m_EnableVertexGradient) {
        return;
    }
    // Each character's quad gets the gradient over its own height, whatever order its corners come in.
    std::vector<UIVertex>& vertices = vh.MutableVertices();
    // Vertices are taken four at a time, one quad per step. Writing the bound as i + 3 < size
    // avoids subtracting from an unsigned size, so an empty mesh simply skips the loop.
    for (size_t i = 0; i + 3 < vertices.size(); i += 4) {
        float xMid = 0;
        float yMid = 0;
        for (size_t k = i; k < i + 4; ++k) {
            xMid += vertices[k].position.x / 4;
            yMid += vertices[k].position.y / 4;
        }
        for (size_t k = i; k < i + 4; ++k) {
            // Corners are told apart by comparing them with the quad's average point. With x
            // values 10, 10, 18 and 18 the middle is 14, so the two at 10 are left. A vertex
            // exactly on the middle counts as bottom or right.
            const bool top = vertices[k].position.y > yMid;
            const bool left = vertices[k].position.x < xMid;
            const Color corner = top ? (left ? m_ColorGradient.topLeft : m_ColorGradient.topRight)
                                     : (left ? m_ColorGradient.bottomLeft : m_ColorGradient.bottomRight);
            vertices[k].color = Tinted(vertices[k].color, corner);
        }
    }
}

}  // namespace Platform::UI
