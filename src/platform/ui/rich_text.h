// A rich text element (text with inline markup: colour, size, bold, italic and links). A separate component
// type from Text, as on the engine: code that sets "the text of an element" has to look for either.
// It may name a text style (TextStyleRuntime) by id, applied when the id changes and each time the text is
// enabled, and may shade every character with a four-corner colour gradient.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/ui/text_graphic.h"

namespace Platform::UI {

// The colours of a character's four corners, multiplied into its vertex colours.
struct VertexGradient {
    Color topLeft = Color::White();
    Color topRight = Color::White();
    Color bottomLeft = Color::White();
    Color bottomRight = Color::White();

    friend bool operator==(const VertexGradient&, const VertexGradient&) = default;
};

const TypeInfo& DescribeType(std::type_identity<VertexGradient>);

class RichText : public TextGraphic {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    // The links of the text as last laid out, in the order of their tags.
    const std::vector<TextLinkInfo>& Links() const { return LastLayout().links; }
    // The index into Links() of the link under `screenPoint` (screen pixels from the bottom left), or -1.
    int GetLinkIndexAt(Vector2 screenPoint) const;
    // The id of link `index`; "" outside the table.
    std::string GetLinkId(int index) const;

    // The text style's id; 0 (or below) names none. Setting another id applies its style.
    int TextId() const { return m_TextId; }
    void SetTextId(int id);
    void ApplyTextStyle();

    bool EnableVertexGradient() const { return m_EnableVertexGradient; }
    void SetEnableVertexGradient(bool on);
    const VertexGradient& ColorGradient() const { return m_ColorGradient; }
    void SetColorGradient(const VertexGradient& gradient);

    void OnEnable() override;

  protected:
    void OnPopulateMesh(VertexHelper& vh) override;

  private:
    int m_TextId = 0;
    bool m_EnableVertexGradient = false;
    VertexGradient m_ColorGradient;
};

}  // namespace Platform::UI
