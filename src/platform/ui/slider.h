// A slider: a value between a minimum and a maximum (whole numbers when asked), shown by a fill rectangle
// stretched from the start to the value and a handle rectangle placed at it, along one of four directions.
// Pressing or dragging inside the slider's area (the handle's parent, else the fill's) moves the value to
// the pointer, keeping the offset at which a press caught the handle. The value is always kept within the
// range; a value that is not a number is refused. Main thread only.
#pragma once

#include <memory>
#include <type_traits>

#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/value_changed_event.h"

namespace Platform::UI {

class SliderEvent : public ValueChangedEvent<float> {
  public:
    using ValueChangedEvent<float>::ValueChangedEvent;
};

const TypeInfo& DescribeType(std::type_identity<SliderEvent>);

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  public:
    enum class Direction : int { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    float MinValue() const { return m_MinValue; }
    void SetMinValue(float value);
    float MaxValue() const { return m_MaxValue; }
    void SetMaxValue(float value);
    bool WholeNumbers() const { return m_WholeNumbers; }
    void SetWholeNumbers(bool whole);
    float Value() const;
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // The value as a fraction of the range; 0 for an empty range.
    float NormalizedValue() const;
    void SetNormalizedValue(float value);
    Direction GetDirection() const { return m_Direction; }
    void SetDirection(Direction direction);
    RectTransform* FillRect() const { return m_FillRect.Get(); }
    void SetFillRect(RectTransform* rect);
    RectTransform* HandleRect() const { return m_HandleRect.Get(); }
    void SetHandleRect(RectTransform* rect);

    Event<float>& OnValueChanged() { return onValueChanged_; }
    std::shared_ptr<SliderEvent> ValueChanged();

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnEnable() override;

  private:
    float Clamp(float value) const;
    void Set(float value, bool sendCallback);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& data);
    RectTransform* ClickRect() const;
    int Axis() const {
        return m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft ? 0 : 1;
    }
    bool Reversed() const {
        return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom;
    }
    bool MayDrag(const PointerEventData& data) const;

    Ref<RectTransform> m_FillRect;
    Ref<RectTransform> m_HandleRect;
    Direction m_Direction = Direction::LeftToRight;
    float m_MinValue = 0;
    float m_MaxValue = 1;
    bool m_WholeNumbers = false;
    float m_Value = 0;
    Vector2 offset_;
    Event<float> onValueChanged_;
    SliderEvent valueChangedEvent_{onValueChanged_};
};

const TypeInfo& DescribeType(std::type_identity<Slider::Direction>);

}  // namespace Platform::UI
