// Shows one of two objects after the toggle on its object ("UIPipeline.ToggleStateSync"): while enabled
// it follows the toggle's value, focus active when on and unfocus active when off (each only when set).
// On an object without a toggle it does nothing. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/ui/toggle.h"

namespace UIPipeline {

class ToggleStateSync : public Platform::MonoBehaviour {
  public:
    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    void Apply(bool value);

    void OnEnable() override;
    void OnDisable() override;

    Platform::Ref<Platform::GameObject> focus;
    Platform::Ref<Platform::GameObject> unfocus;

  private:
    Platform::Ref<Platform::UI::Toggle> toggle;
    Platform::EventHandle subscription = 0;
};

}  // namespace UIPipeline
