// Sets the number text of an authored counter ("Zub.UI.ResetNumber"): the first text among its children,
// found when the component wakes. Main thread only.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/text_graphic.h"

namespace Zub::UI {

class ResetNumber : public Platform::MonoBehaviour {
  public:
    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    void ResetNumberText(std::string numberText);

    void Awake() override;

    Platform::Ref<Platform::UI::TextGraphic> number;
};

}  // namespace Zub::UI
