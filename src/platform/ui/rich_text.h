// A rich text element (text with inline markup: colour, size, bold, italic and links). A separate component
// type from Text, as on the engine: code that sets "the text of an element" has to look for either.
#pragma once

#include <string>
#include <vector>

#include "platform/math/vector2.h"
#include "platform/ui/text_graphic.h"

namespace Platform::UI {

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
};

}  // namespace Platform::UI
