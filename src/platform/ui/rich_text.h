// A rich text element (text with inline markup). A separate component type from Text, as on the engine:
// code that sets "the text of an element" has to look for either.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/type_info.h"

namespace Platform::UI {

class RichText : public MonoBehaviour {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    // The text with its markup, as set.
    const std::string& GetText() const { return m_Text; }
    void SetText(std::string text) { m_Text = std::move(text); }

  private:
    std::string m_Text;
};

}  // namespace Platform::UI
