#include "boot/boot_progress_bar.h"

#include <cmath>

#include "platform/engine/type_builder.h"

namespace Framework {

const Platform::TypeInfo& BootProgressBar::StaticType() {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<BootProgressBar>("Framework.BootProgressBar")
            .Base<Platform::MonoBehaviour>()
            .Creatable()
            .Field("speed", &BootProgressBar::speed)
            .Field("final_speed", &BootProgressBar::final_speed)
            .Property("targetValue", [](const BootProgressBar& bar) { return bar.targetValue; })
            .Property("needChange", [](const BootProgressBar& bar) { return bar.needChange; })
            .Property("delta", [](const BootProgressBar& bar) { return bar.delta; })
            .Build();
    return type;
}

const Platform::TypeInfo& BootProgressBar::GetTypeInfo() const {
    return StaticType();
}

// Repeated float additions rarely land exactly on 1, so a difference below one millionth counts as
// equal.
bool BootProgressBar::IsOne(float value) {
    return std::fabs(value - 1.0f) < 1e-6f;
}

void BootProgressBar::Awake() {
    slider.Reset(GetComponent<Platform::UI::Image>());
}

void BootProgressBar::OnEnable() {
    ResetValue();
}

float BootProgressBar::FillAmount() const {
    const Platform::UI::Image* image = slider.Get();
    return image != nullptr ? image->FillAmount() : 0.0f;
}

void BootProgressBar::SetFill(float value) {
    if (Platform::UI::Image* image = slider.Get()) {
        image->SetFillAmount(value);
    }
}

void BootProgressBar::SetValue(float value) {
    if (value < 0) {
        targetValue = 0;
    } else if (value > 1) {
        targetValue = 1;
    } else if (value > targetValue) {
        targetValue = value;
    }
    // Raised even if the target did not change, so SetValue(1) on a full bar makes the next Update
    // report completion again.
    needChange = true;
}

void BootProgressBar::ResetValue() {
    SetFill(0);
    targetValue = 0;
    needChange = false;
}

void BootProgressBar::testValue() {
    SetValue(targetValue + 0.05f);
}

void BootProgressBar::Update() {
    if (!needChange || !slider) {
        return;
    }
    float fill = FillAmount();
    if (fill >= targetValue) {
        needChange = false;
        if (IsOne(targetValue)) {
            SetFill(1);
            OnFilled().Invoke();
            OnFillChanged().Invoke(1);
        }
        return;
    }
    delta = IsOne(targetValue) ? final_speed : speed;
    fill += delta;
    if (IsOne(fill)) {
        fill = 1;
    }
    SetFill(fill);
    OnFillChanged().Invoke(FillAmount());
}

Platform::Event<float>& BootProgressBar::OnFillChanged() {
    static Platform::Event<float> event;
    return event;
}

Platform::Event<>& BootProgressBar::OnFilled() {
    static Platform::Event<> event;
    return event;
}

}  // namespace Framework
