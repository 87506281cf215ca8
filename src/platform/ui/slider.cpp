/*
 * Holds a number clamped to a range, mirrors it in the anchors of a fill and a handle rectangle,
 * and turns presses and drags into new values. Changes of the value, the range or the whole-number
 * mode end in Set, which clamps, stores and updates the anchors before any callback. Pointer input
 * goes from OnPointerDown or OnDrag to UpdateDrag, which turns the pointer's place in ClickRect's
 * rectangle into a fraction for SetNormalizedValue. The press sets offset_, and the drags that
 * follow subtract it.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/rect_transform.h"

namespace Platform::UI {
namespace {

// Returns a reference, so UpdateVisuals can assign to the component picked by the axis: 0 is x,
// anything else y.
float& Along(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

float Along(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// Where a screen point lies in a rectangle's local space.
Vector2 LocalPoint(const RectTransform& rect, Vector2 screen) {
    // The screen point is given the rectangle's own depth before it is transformed back.
    const Vector3 local = rect.InverseTransformPoint({screen.x, screen.y, rect.Position().z});
    return {local.x, local.y};
}

bool Inside(const RectTransform& rect, Vector2 screen) {
    const Vector2 p = LocalPoint(rect, screen);
    const Rect r = rect.GetRect();
    return p.x >= r.XMin() && p.x <= r.XMax() && p.y >= r.YMin() && p.y <= r.YMax();
}

}  // namespace

const TypeInfo& DescribeType(std::type_identity<SliderEvent>) {
    static const TypeInfo type =
        DescribeValueChangedEvent<SliderEvent, float>("Engine.UI.Slider.SliderEvent");
    return type;
}

const TypeInfo& DescribeType(std::type_identity<Slider::Direction>) {
    static const TypeInfo type = DescribeEnum<Slider::Direction>(
        "Engine.UI.Slider.Direction",
        {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    return type;
}

const TypeInfo& Slider::StaticType() {
    using S = Slider;
    // SetValue clamps at once against the range then in force: 5 set while the range is still 0..1
    // is stored as 1. The value is therefore listed after the range and the whole-number flag.
    static const TypeInfo type =
        TypeBuilder<S>("Engine.UI.Slider")
            .Base<Selectable>()
            .Creatable()
            .SerializedProperty(
                "fillRect", [](const S& s) { return Ref<RectTransform>(s.FillRect()); },
                [](S& s, Ref<RectTransform> r) { s.SetFillRect(r.Get()); })
            .SerializedProperty(
                "handleRect", [](const S& s) { return Ref<RectTransform>(s.HandleRect()); },
                [](S& s, Ref<RectTransform> r) { s.SetHandleRect(r.Get()); })
            .SerializedProperty("direction", &S::GetDirection, &S::SetDirection)
            .SerializedProperty("minValue", &S::MinValue, &S::SetMinValue)
            .SerializedProperty("maxValue", &S::MaxValue, &S::SetMaxValue)
            .SerializedProperty("wholeNumbers", &S::WholeNumbers, &S::SetWholeNumbers)
            .SerializedProperty("value", &S::Value, &S::SetValue)
            .Property("normalizedValue", &S::NormalizedValue, &S::SetNormalizedValue)
            .Property("onValueChanged", [](const S& s) { return const_cast<S&>(s).ValueChanged(); })
            .Method("SetValueWithoutNotify", &S::SetValueWithoutNotify)
            .Build();
    return type;
}

const TypeInfo& Slider::GetTypeInfo() const {
    return StaticType();
}

std::shared_ptr<SliderEvent> Slider::ValueChanged() {
    // The pointer shares ownership of the slider while pointing at its member, so whoever holds
    // the event keeps the slider alive.
    return {shared_from_this(), &valueChangedEvent_};
}

float Slider::Clamp(float value) const {
    // The minimum may be set above the maximum, and std::clamp requires its bounds in order.
    const float low = std::min(m_MinValue, m_MaxValue);
    const float high = std::max(m_MinValue, m_MaxValue);
    value = std::clamp(value, low, high);
    return m_WholeNumbers ? std::round(value) : value;
}

float Slider::Value() const {
    return Clamp(m_Value);
}

void Slider::Set(float value, bool sendCallback) {
    // NaN would pass through std::clamp, so it is stopped here; the stored value and the anchors
    // stay as they were.
    if (std::isnan(value)) {
        const GameObject* go = GetGameObject();
        Debug::LogError("Slider '" + (go != nullptr ? go->Path() : Name()) +
                        "': a value that is not a number is refused");
        return;
    }
    const float before = Value();
    m_Value = Clamp(value);
    // Done even when the value stays the same, because a new range moves the fraction: 5 is 0.5 of
    // 0..10 but 0.25 of 0..20. It also comes before the callback, so listeners find the anchors up
    // to date.
    UpdateVisuals();
    if (m_Value == before || !sendCallback) {
        return;
    }
    // A listener's std::exception is logged and goes no further; the new value is already stored
    // and stays.
    try {
        onValueChanged_.Invoke(m_Value);
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
}

void Slider::SetMinValue(float value) {
    // An infinite or NaN bound is ignored without a message, since the fraction and the
    // interpolation need finite ends.
    if (std::isfinite(value) && value != m_MinValue) {
        m_MinValue = value;
        Set(m_Value, true);
    }
}

void Slider::SetMaxValue(float value) {
    if (std::isfinite(value) && value != m_MaxValue) {
        m_MaxValue = value;
        Set(m_Value, true);
    }
}

void Slider::SetWholeNumbers(bool whole) {
    if (whole != m_WholeNumbers) {
        m_WholeNumbers = whole;
        Set(m_Value, true);
    }
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero below.
    if (m_MaxValue == m_MinValue) {
        return 0;
    }
    // A reversed range works too, as both differences change sign: 7.5 between 10 and 0 is -2.5 /
    // -10 = 0.25.
    return std::clamp((Value() - m_MinValue) / (m_MaxValue - m_MinValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float value) {
    // Handed to Set as it is, so that the refusal is logged in one place.
    if (std::isnan(value)) {
        Set(value, true);
        return;
    }
    // With a range of 0..10, 0.25 becomes 2.5, which Set rounds to 3 in whole-number mode.
    Set(std::lerp(m_MinValue, m_MaxValue, std::clamp(value, 0.0f, 1.0f)), true);
}

void Slider::SetDirection(Direction direction) {
    m_Direction = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
    m_FillRect.Reset(rect);
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    m_HandleRect.Reset(rect);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float fraction = NormalizedValue();
    if (RectTransform* fill = m_FillRect.Get()) {
        // Across the axis the anchors span the whole parent, 0 to 1; only the component along the
        // axis follows the value.
        Vector2 min{0, 0};
        Vector2 max{1, 1};
        if (Reversed()) {
            // At a fraction of 0.25 a reversed fill runs from 0.75 to 1, and a forward one from 0
            // to 0.25.
            Along(min, axis) = 1 - fraction;
        } else {
            Along(max, axis) = fraction;
        }
        fill->SetAnchorMin(min);
        fill->SetAnchorMax(max);
    }
    if (RectTransform* handle = m_HandleRect.Get()) {
        Vector2 min{0, 0};
        Vector2 max{1, 1};
        const float at = Reversed() ? 1 - fraction : fraction;
        // Both anchors meet at one point along the axis, so the handle is placed there and not
        // stretched.
        Along(min, axis) = at;
        Along(max, axis) = at;
        handle->SetAnchorMin(min);
        handle->SetAnchorMax(max);
    }
}

// Gives null when neither rectangle has a parent with a RectTransform; UpdateDrag then does
// nothing.
RectTransform* Slider::ClickRect() const {
    auto parentRect = [](const RectTransform* rect) -> RectTransform* {
        const GameObject* go = rect != nullptr ? rect->GetGameObject() : nullptr;
        const GameObject* parent = go != nullptr ? go->Parent() : nullptr;
        return parent != nullptr ? dynamic_cast<RectTransform*>(parent->GetTransform()) : nullptr;
    };
    if (RectTransform* area = parentRect(m_HandleRect.Get())) {
        return area;
    }
    return parentRect(m_FillRect.Get());
}

bool Slider::MayDrag(const PointerEventData& data) const {
    return IsInteractable() && data.button == InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& data) {
    const RectTransform* area = ClickRect();
    if (area == nullptr) {
        return;
    }
    const Rect rect = area->GetRect();
    const int axis = Axis();
    const float span = Along(rect.Size(), axis);
    // Written as a negation so that a NaN span is turned away along with zero and negative ones,
    // before the division.
    if (!(span > 0)) {
        return;
    }
    const Vector2 local = LocalPoint(*area, data.position) - offset_;
    // In an area from -100 to 100 a pointer at 50 gives 150 / 200 = 0.75, or 0.25 when reversed. A
    // pointer outside the area gives the nearer end.
    float fraction = std::clamp((Along(local, axis) - Along(rect.Min(), axis)) / span, 0.0f, 1.0f);
    if (Reversed()) {
        fraction = 1 - fraction;
    }
    SetNormalizedValue(fraction);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (!MayDrag(data)) {
        return;
    }
    // Cleared on each accepted press, so an offset from an earlier grab does not shift this one.
    offset_ = {};
    const RectTransform* handle = m_HandleRect.Get();
    if (handle != nullptr && Inside(*handle, data.pressPosition)) {
        // A press on the handle keeps where on the handle it caught it.
        const Vector2 local = LocalPoint(*handle, data.pressPosition);
        // The value does not change on this press; it moves with the first drag.
        offset_ = local - handle->GetRect().Center();
        return;
    }
    UpdateDrag(data);
}

void Slider::OnDrag(PointerEventData& data) {
    // Checked on every drag, so a slider that stops being interactable in mid-drag stops following
    // the pointer.
    if (MayDrag(data)) {
        UpdateDrag(data);
    }
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) {
    data.useDragThreshold = false;
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Clamps the stored value and sets the anchors without telling listeners.
    Set(m_Value, false);
}

}  // namespace Platform::UI
