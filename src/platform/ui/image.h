// An image of the user interface. Headless it shows no picture; what matters is its fill amount (0..1),
// which filled images such as progress bars use to show how far something has got.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/type_info.h"

namespace Platform::UI {

class Image : public MonoBehaviour {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    // Always within 0..1, whatever a scene file or a script wrote into the field.
    float FillAmount() const;
    void SetFillAmount(float amount);

  private:
    static float Clamp01(float value);
    float m_FillAmount = 1.0f;
};

}  // namespace Platform::UI
