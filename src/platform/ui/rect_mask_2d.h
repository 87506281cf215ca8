// Clips the maskable graphics below it to its rectangle (as it lies on screen, axis-aligned): what lies
// outside is neither drawn nor hit by pointers. Masks nest by intersecting. Main thread only.
#pragma once

#include "platform/ui/ui_behaviour.h"

namespace Platform::UI {

class RectMask2D : public UIBehaviour {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    void OnAttached() override;
};

}  // namespace Platform::UI
