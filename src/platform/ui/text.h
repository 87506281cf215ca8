// A plain text element of the user interface. Headless, nothing is drawn: the element keeps its text for
// whoever reads it (scripts, tests, the console status line).
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/type_info.h"

namespace Platform::UI {

class Text : public MonoBehaviour {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    const std::string& GetText() const { return m_Text; }
    void SetText(std::string text) { m_Text = std::move(text); }

  private:
    std::string m_Text;
};

}  // namespace Platform::UI
