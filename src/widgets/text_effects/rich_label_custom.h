// The rich-text component with two extra public fields that authored layouts carry; no behaviour of its
// own.
#pragma once

#include <string>

#include "platform/ui/rich_text.h"

namespace Zub::UI {

class RichLabel_Custom : public Platform::UI::RichText {
  public:
    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    bool m_IsRichText = false;
    std::string m_RichText;
};

}  // namespace Zub::UI
