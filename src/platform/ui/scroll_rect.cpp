/*
 * Moves a content rectangle within a view in response to drags, the wheel, inertia and code, and
 * reports the resulting normalized position. Bounds measures both rectangles in the view's space,
 * and Offset turns that into the correction needed to return to the edges; dragging, scrolling and
 * gliding all build on these two. Pointer handlers move the content at once, while LateUpdate
 * springs, glides, samples the drag speed and then notifies listeners. The velocity is shared: a
 * drag fills it, and the glide or spring uses it up after release.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/rect_transform.h"

namespace Platform::UI {
namespace {

// Below this speed (units a second) gliding stops.
constexpr float MIN_SPEED = 1;

float& Along(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

float Along(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// A critically damped spring towards `target` that reaches it in about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps the division below finite when the elasticity is 0, which makes the spring
    // practically immediate.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // This polynomial approximates exp(-x), which keeps the spring stable even for long frames.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never past the target.
    if ((target - current > 0) == (output > target)) {
        // The two tests agree only when the output has reached or crossed the target. Going from
        // 10 down to 0, an output of -1 makes both false, so the result becomes 0 and the motion
        // ends.
        output = target;
        velocity = 0;
    }
    return output;
}

// How far the content moves for a pull of `overStretching` past an edge: the further the pull, the less
// each unit of it moves, never beyond one view length.
float RubberDelta(float overStretching, float viewSize) {
    // Written as a negated comparison so that a NaN size is caught along with zero and negative
    // ones.
    if (!(viewSize > 0)) {
        return 0;
    }
    // For a pull of 100 in a view of 200, pull is 0.275 and the result is about 43. The sign of
    // the pull is put back at the end.
    const float pull = std::abs(overStretching) * 0.55f / viewSize;
    return (1 - 1 / (pull + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

Vector2 LocalOf(const RectTransform& space, Vector3 world) {
    const Vector3 local = space.InverseTransformPoint(world);
    return {local.x, local.y};
}

}  // namespace

const TypeInfo& DescribeType(std::type_identity<ScrollRectEvent>) {
    static const TypeInfo type =
        DescribeValueChangedEvent<ScrollRectEvent, Vector2>("Engine.UI.ScrollRect.ScrollRectEvent");
    return type;
}

const TypeInfo& DescribeType(std::type_identity<ScrollRect::MovementType>) {
    static const TypeInfo type = DescribeEnum<ScrollRect::MovementType>(
        "Engine.UI.ScrollRect.MovementType", {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
    return type;
}

const TypeInfo& ScrollRect::StaticType() {
    using S = ScrollRect;
    static const TypeInfo type =
        TypeBuilder<S>("Engine.UI.ScrollRect")
            .Base<UIBehaviour>()
            .Creatable()
            .SerializedProperty(
                "content", [](const S& s) { return Ref<RectTransform>(s.Content()); },
                [](S& s, Ref<RectTransform> r) { s.SetContent(r.Get()); })
            .SerializedProperty(
                "viewport", [](const S& s) { return Ref<RectTransform>(s.Viewport()); },
                [](S& s, Ref<RectTransform> r) { s.SetViewport(r.Get()); })
            .SerializedProperty("horizontal", &S::Horizontal, &S::SetHorizontal)
            .SerializedProperty("vertical", &S::Vertical, &S::SetVertical)
            .SerializedProperty("movementType", &S::GetMovementType, &S::SetMovementType)
            .SerializedProperty("elasticity", &S::Elasticity, &S::SetElasticity)
            .SerializedProperty("inertia", &S::Inertia, &S::SetInertia)
            .SerializedProperty("decelerationRate", &S::DecelerationRate, &S::SetDecelerationRate)
            .SerializedProperty("scrollSensitivity", &S::ScrollSensitivity, &S::SetScrollSensitivity)
            .Property("velocity", &S::Velocity, &S::SetVelocity)
            .Property("normalizedPosition", &S::NormalizedPosition, &S::SetNormalizedPosition)
            .Property("horizontalNormalizedPosition", &S::HorizontalNormalizedPosition,
                      &S::SetHorizontalNormalizedPosition)
            .Property("verticalNormalizedPosition", &S::VerticalNormalizedPosition,
                      &S::SetVerticalNormalizedPosition)
            .Property("onValueChanged", [](const S& s) { return const_cast<S&>(s).ValueChanged(); })
            .Method("StopMovement", &S::StopMovement)
            .Build();
    return type;
}

const TypeInfo& ScrollRect::GetTypeInfo() const {
    return StaticType();
}

std::shared_ptr<ScrollRectEvent> ScrollRect::ValueChanged() {
    // The returned pointer shares ownership of the whole component while pointing at its member,
    // so the event cannot outlive the object that contains it.
    return {shared_from_this(), &valueChangedEvent_};
}

void ScrollRect::OnAttached() {
    if (GameObject* go = GetGameObject(); go != nullptr && GetRectTransform() == nullptr) {
        go->AddComponent<RectTransform>();
    }
}

void ScrollRect::SetElasticity(float seconds) {
    // A NaN or infinite value falls back to the field's initial 0.1, and a negative one becomes 0.
    m_Elasticity = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.1f;
}

void ScrollRect::SetDecelerationRate(float rate) {
    // At 1 a glide keeps its speed, and at 0 it stops on the next step. Non-finite input restores
    // the initial 0.135.
    m_DecelerationRate = std::isfinite(rate) ? std::clamp(rate, 0.0f, 1.0f) : 0.135f;
}

void ScrollRect::SetScrollSensitivity(float sensitivity) {
    m_ScrollSensitivity = std::isfinite(sensitivity) ? sensitivity : 1.0f;
}

void ScrollRect::SetVelocity(Vector2 velocity) {
    // One bad component rejects the whole vector, and the previous velocity stays.
    if (std::isfinite(velocity.x) && std::isfinite(velocity.y)) {
        velocity_ = velocity;
    }
}

RectTransform* ScrollRect::ViewRect() const {
    RectTransform* view = m_Viewport.Get();
    return view != nullptr ? view : GetRectTransform();
}

void ScrollRect::Bounds(Rect& content, Rect& view) const {
    const RectTransform* viewRect = ViewRect();
    const RectTransform* contentRect = m_Content.Get();
    view = viewRect != nullptr ? viewRect->GetRect() : Rect{};
    if (contentRect == nullptr || viewRect == nullptr) {
        // Without a content the two rectangles are made equal, so nothing is out of bounds and no
        // length is hidden.
        content = view;
        return;
    }
    // Going through the world corners takes the content's scale and rotation into account; the
    // result is the axis-aligned box around the four converted points.
    const std::array<Vector3, 4> corners = contentRect->GetWorldCorners();
    Vector2 min = LocalOf(*viewRect, corners[0]);
    Vector2 max = min;
    for (const Vector3& corner : corners) {
        const Vector2 p = LocalOf(*viewRect, corner);
        min = Vector2::Min(min, p);
        max = Vector2::Max(max, p);
    }
    Vector2 size = max - min;
    Vector2 centre = (min + max) * 0.5f;
    const Vector2 pivot = contentRect->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = Along(view.Size(), axis) - Along(size, axis);
        if (excess > 0) {
            // Shifting the centre keeps the pivot's side in place while the box grows. In a view
            // 100 wide, a content spanning 0..60 with pivot 0 has an excess of 40, so its centre
            // moves from 30 to 50 and it then spans 0..100.
            Along(centre, axis) -= excess * (Along(pivot, axis) - 0.5f);
            Along(size, axis) = Along(view.Size(), axis);
        }
    }
    content = Rect::FromPositionSize(centre - size * 0.5f, size);
}

Vector2 ScrollRect::Offset(Vector2 delta) const {
    Vector2 offset;
    if (m_MovementType == MovementType::Unrestricted) {
        return offset;
    }
    Rect content;
    Rect view;
    Bounds(content, view);
    const bool enabled[2] = {m_Horizontal, m_Vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!enabled[axis]) {
            continue;
        }
        const float min = Along(content.Min(), axis) + Along(delta, axis);
        const float max = Along(content.Max(), axis) + Along(delta, axis);
        // With the view at 0..100 and the content at 0..300, a delta of 20 puts the lower edge at
        // 20 and gives an offset of -20. Bounds makes the content at least as large as the view,
        // so both edges cannot be inside at once and one correction per axis is enough.
        if (min > Along(view.Min(), axis)) {
            Along(offset, axis) = Along(view.Min(), axis) - min;
        } else if (max < Along(view.Max(), axis)) {
            Along(offset, axis) = Along(view.Max(), axis) - max;
        }
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* content = m_Content.Get();
    if (content == nullptr) {
        return;
    }
    const Vector2 current = content->AnchoredPosition();
    // An axis that is switched off keeps its present coordinate, whatever the caller computed for
    // it.
    if (!m_Horizontal) {
        position.x = current.x;
    }
    if (!m_Vertical) {
        position.y = current.y;
    }
    if (!(position == current)) {
        content->SetAnchoredPosition(position);
    }
}

bool ScrollRect::MayDrag(const PointerEventData& data) const {
    return data.button == InputButton::Left && IsActive() && m_Content.Get() != nullptr;
}

bool ScrollRect::LocalPoint(Vector2 screen, Vector2& local) const {
    const RectTransform* view = ViewRect();
    if (view == nullptr) {
        return false;
    }
    local = LocalOf(*view, {screen.x, screen.y, view->Position().z});
    return std::isfinite(local.x) && std::isfinite(local.y);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
    if (data.button == InputButton::Left) {
        // Ends a running glide ahead of the drag, so the content does not slide on before
        // OnBeginDrag records its starting point.
        velocity_ = {};
    }
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    // LocalPoint writes pointerStart_ directly. Together with contentStart_ it is the fixed
    // reference for every later OnDrag.
    if (!MayDrag(data) || !LocalPoint(data.position, pointerStart_)) {
        return;
    }
    contentStart_ = m_Content->AnchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    Vector2 local;
    if (!dragging_ || !MayDrag(data) || !LocalPoint(data.position, local)) {
        return;
    }
    // The position is worked out from the start of the drag rather than added up per event, so
    // edge corrections do not accumulate and the content meets the pointer again when it returns
    // within range.
    Vector2 position = contentStart_ + (local - pointerStart_);
    const Vector2 offset = Offset(position - m_Content->AnchoredPosition());
    // Adding the offset puts the content exactly at the edge, which is the final answer for a
    // clamped view. An unrestricted view has a zero offset here.
    position = position + offset;
    if (m_MovementType == MovementType::Elastic) {
        Rect content;
        Rect view;
        Bounds(content, view);
        for (int axis = 0; axis < 2; ++axis) {
            if (Along(offset, axis) != 0) {
                // The offset points back inwards, so subtracting its damped value moves the
                // content outwards again by less than the pull. A pull of 100 in a view of 200 has
                // an offset of -100 and ends about 43 past the edge.
                Along(position, axis) -= RubberDelta(Along(offset, axis), Along(view.Size(), axis));
            }
        }
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
    if (data.button == InputButton::Left) {
        // The velocity is left alone, so LateUpdate can carry on with the speed gathered during
        // the drag.
        dragging_ = false;
    }
}

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!IsActive() || m_Content.Get() == nullptr) {
        return;
    }
    Vector2 delta = data.scrollDelta;
    // The wheel turned up shows what lies above: the content moves down.
    delta.y = -delta.y;
    // A view that scrolls along one axis takes the stronger component of the wheel, so an ordinary
    // vertical wheel also moves a horizontal list.
    if (m_Vertical && !m_Horizontal && std::abs(delta.x) > std::abs(delta.y)) {
        delta.y = delta.x;
    }
    if (m_Horizontal && !m_Vertical && std::abs(delta.y) > std::abs(delta.x)) {
        delta.x = delta.y;
    }
    Vector2 position = m_Content->AnchoredPosition() + delta * m_ScrollSensitivity;
    // Only a clamped view is corrected here. An elastic one may go past its edge and is brought
    // back by LateUpdate.
    if (m_MovementType == MovementType::Clamped) {
        position = position + Offset(position - m_Content->AnchoredPosition());
    }
    SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* content = m_Content.Get();
    if (content == nullptr) {
        return;
    }
    const float dt = Time::UnscaledDeltaTime();
    // A zero delta asks how far the content is out of bounds right now. A non-zero answer starts
    // the spring even when the velocity is zero.
    const Vector2 offset = Offset({});
    if (!dragging_ && dt > 0 && (!(offset == Vector2{}) || !(velocity_ == Vector2{}))) {
        Vector2 position = content->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& speed = Along(velocity_, axis);
            // The spring takes precedence over inertia and works with inertia switched off. It
            // receives the current glide speed, so a content that glides past an edge slows down
            // and returns smoothly.
            if (m_MovementType == MovementType::Elastic && Along(offset, axis) != 0) {
                const float target = Along(position, axis) + Along(offset, axis);
                Along(position, axis) = SmoothDamp(Along(position, axis), target, speed, m_Elasticity, dt);
                if (std::abs(speed) < MIN_SPEED) {
                    speed = 0;
                }
            } else if (m_Inertia) {
                // Raising the rate to dt makes the slowdown independent of the frame rate: at
                // 0.135, a speed of 1000 falls to 135 after one second, whether in one step or in
                // many.
                speed *= std::pow(m_DecelerationRate, dt);
                if (std::abs(speed) < MIN_SPEED) {
                    speed = 0;
                }
                Along(position, axis) += speed * dt;
            } else {
                speed = 0;
            }
        }
        if (m_MovementType == MovementType::Clamped) {
            position = position + Offset(position - content->AnchoredPosition());
        }
        SetContentPosition(position);
    }
    if (dragging_ && m_Inertia && dt > 0) {
        // Speed is measured from the content's real movement since the last frame, so resistance
        // at an edge lowers it too. The blend weight is 0.2 for a 0.02 second frame and reaches 1
        // from 0.1 seconds, which evens out jerky pointer input.
        const Vector2 moved = (content->AnchoredPosition() - previousPosition_) / dt;
        velocity_ = Vector2::LerpUnclamped(velocity_, moved, std::min(1.0f, dt * 10));
    }
    // Recorded even when nothing is dragged, so the first frame of a drag measures only one
    // frame's movement. It has to follow the speed sample above, which needs the old value.
    previousPosition_ = content->AnchoredPosition();
    Notify();
}

void ScrollRect::Notify() {
    // Comparing positions once per LateUpdate catches changes from every source, including direct
    // setters, and reports several moves within a frame as one.
    const Vector2 position = NormalizedPosition();
    if (position.x == lastNotified_.x && position.y == lastNotified_.y) {
        return;
    }
    // Stored before the call, so a handler that throws is not called again every frame for the
    // same position.
    lastNotified_ = position;
    try {
        onValueChanged_.Invoke(position);
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
}

Vector2 ScrollRect::NormalizedPosition() const {
    Rect content;
    Rect view;
    Bounds(content, view);
    Vector2 out;
    for (int axis = 0; axis < 2; ++axis) {
        // With 200 units hidden and the content's lower edge 50 below the view's, the result is 50
        // / 200 = 0.25. The value is not clamped, so content pulled past an edge reads below 0 or
        // above 1.
        const float hidden = Along(content.Size(), axis) - Along(view.Size(), axis);
        const float shown = Along(view.Min(), axis) - Along(content.Min(), axis);
        if (hidden <= 0) {
            // Nothing is hidden on this axis, so a ratio would divide by zero; the value is 0 or
            // 1, with a small tolerance for rounding.
            Along(out, axis) = shown > 0.001f ? 1.0f : 0.0f;
        } else {
            Along(out, axis) = shown / hidden;
        }
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    // The second call measures the bounds afresh, after the first may have moved the content.
    SetAxisPosition(position.x, 0);
    SetAxisPosition(position.y, 1);
}

void ScrollRect::SetAxisPosition(float value, int axis) {
    RectTransform* content = m_Content.Get();
    if (content == nullptr || !std::isfinite(value)) {
        return;
    }
    Rect bounds;
    Rect view;
    Bounds(bounds, view);
    const float hidden = Along(bounds.Size(), axis) - Along(view.Size(), axis);
    // The inverse of NormalizedPosition: with the view's minimum at 0, 200 units hidden and a
    // value of 0.25, the content's minimum has to be at -50.
    const float wantedMin = Along(view.Min(), axis) - value * hidden;
    const float move = wantedMin - Along(bounds.Min(), axis);
    Vector2 position = content->AnchoredPosition();
    Along(position, axis) += move;
    // Moves of 0.01 or less are dropped and leave a glide running. A larger one stops the glide on
    // both axes. The position is written directly, so this also works on an axis closed to
    // dragging.
    if (std::abs(move) > 0.01f) {
        content->SetAnchoredPosition(position);
        velocity_ = {};
    }
}

void ScrollRect::OnDisable() {
    // Any OnDrag that still arrives is ignored until a new OnBeginDrag.
    dragging_ = false;
    velocity_ = {};
}

}  // namespace Platform::UI
