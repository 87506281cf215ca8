// Press feedback of a button ("Zub.UI.ButtonScaleAnimation"): a press shrinks the object towards its base
// scale times `pressScale` over `downDuration`, a release (or the pointer leaving while pressed) plays the
// same tween backwards so that the return takes `upDuration`. The base is the scale the object had when first
// pressed, taken again on a press when something else changed the scale while the tween was idle. Hidden
// while pressed, the object snaps back to its base. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/math/vector3.h"
#include "platform/tween/tweener.h"
#include "platform/ui/event_handlers.h"

namespace Zub::UI {

class ButtonScaleAnimation : public Platform::MonoBehaviour,
                             public Platform::UI::IPointerDownHandler,
                             public Platform::UI::IPointerUpHandler,
                             public Platform::UI::IPointerExitHandler {
  public:
    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    void OnPointerDown(Platform::UI::PointerEventData& data) override;
    void OnPointerUp(Platform::UI::PointerEventData& data) override;
    void OnPointerExit(Platform::UI::PointerEventData& data) override;
    void OnDisable() override;
    void OnDestroy() override;

    bool Pressed() const { return pressed; }
    const Platform::Motion::Tweener& ScaleTween() const { return scaleTween; }

    float pressScale = 0.9f;
    float downDuration = 0.08f;
    float upDuration = 0.15f;
    Platform::Vector3 baseScale{1, 1, 1};
    bool captured = false;
    bool pressed = false;

  private:
    void CaptureBase();
    void BuildTween();
    void Release();
    bool Idle() const;

    Platform::Motion::Tweener scaleTween;
};

}  // namespace Zub::UI
