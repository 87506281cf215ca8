// A rich text element (text with inline markup: colour, size, bold, italic). A separate component type from
// Text, as on the engine: code that sets "the text of an element" has to look for either.
#pragma once

#include "platform/ui/text_graphic.h"

namespace Platform::UI {

class RichText : public TextGraphic {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;
};

}  // namespace Platform::UI
