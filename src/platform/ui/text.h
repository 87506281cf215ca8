// A plain text element of the interface. Headless without a font engine it draws one box per character;
// the text itself is what scripts, tests and the console status line read.
#pragma once

#include "platform/ui/text_graphic.h"

namespace Platform::UI {

class Text : public TextGraphic {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;
};

}  // namespace Platform::UI
