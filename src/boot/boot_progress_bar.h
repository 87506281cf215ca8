// The boot screen's progress bar: moves the fill of the image on its scene object towards a target, a
// little each frame, and tells the update screen when it has reached the end. The speeds are fill added
// per frame, not per second, so the bar's pace follows the frame rate as the boot screen always has.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/engine/type_info.h"
#include "platform/ui/image.h"

namespace Framework {

class BootProgressBar : public Platform::MonoBehaviour {
  public:
    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    // Serialized: fill added per frame while the target is below 1, and while it is 1.
    float speed = 0.0005f;
    float final_speed = 0.01f;

    Platform::Ref<Platform::UI::Image> slider;
    float targetValue = 0;
    bool needChange = false;
    float delta = 0;

    // Below 0 the target becomes 0, above 1 it becomes 1; within 0..1 it only ever rises. The bar moves
    // again in every case.
    void SetValue(float value);
    void ResetValue();
    void testValue();
    float FillAmount() const;

    // Raised with the fill whenever a bar moves it, and once a bar has reached 1: the update screen turns
    // them into its status text.
    static Platform::Event<float>& OnFillChanged();
    static Platform::Event<>& OnFilled();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    static bool IsOne(float value);
    void SetFill(float value);
};

}  // namespace Framework
