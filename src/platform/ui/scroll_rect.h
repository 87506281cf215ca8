// A scroll view: a content rectangle moved inside a viewport by dragging and by the scroll wheel. An
// elastic view lets the content be pulled past its edges with growing resistance and springs it back
// (elasticity is the spring's smoothing time in seconds); a clamped one stops at the edges; an
// unrestricted one does neither. With inertia the content glides on after a drag, its speed multiplied by
// the deceleration rate every second. Time is the unscaled frame time, so a paused game still scrolls.
// The normalized position is 0..1 per axis (0 at the left and bottom). Main thread only.
#pragma once

#include <memory>
#include <type_traits>

#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/math/rect.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_behaviour.h"
#include "platform/ui/value_changed_event.h"

namespace Platform::UI {

class ScrollRectEvent : public ValueChangedEvent<Vector2> {
  public:
    using ValueChangedEvent<Vector2>::ValueChangedEvent;
};

const TypeInfo& DescribeType(std::type_identity<ScrollRectEvent>);

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    enum class MovementType : int { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    RectTransform* Content() const { return m_Content.Get(); }
    void SetContent(RectTransform* content) { m_Content.Reset(content); }
    // The view's own rectangle when none is set.
    RectTransform* Viewport() const { return m_Viewport.Get(); }
    void SetViewport(RectTransform* viewport) { m_Viewport.Reset(viewport); }
    bool Horizontal() const { return m_Horizontal; }
    void SetHorizontal(bool on) { m_Horizontal = on; }
    bool Vertical() const { return m_Vertical; }
    void SetVertical(bool on) { m_Vertical = on; }
    MovementType GetMovementType() const { return m_MovementType; }
    void SetMovementType(MovementType type) { m_MovementType = type; }
    float Elasticity() const { return m_Elasticity; }
    void SetElasticity(float seconds);
    bool Inertia() const { return m_Inertia; }
    void SetInertia(bool on) { m_Inertia = on; }
    float DecelerationRate() const { return m_DecelerationRate; }
    void SetDecelerationRate(float rate);
    float ScrollSensitivity() const { return m_ScrollSensitivity; }
    void SetScrollSensitivity(float sensitivity);

    Vector2 Velocity() const { return velocity_; }
    void SetVelocity(Vector2 velocity);
    bool Dragging() const { return dragging_; }
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float value) { SetAxisPosition(value, 0); }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float value) { SetAxisPosition(value, 1); }
    void StopMovement() { velocity_ = {}; }

    Event<Vector2>& OnValueChanged() { return onValueChanged_; }
    std::shared_ptr<ScrollRectEvent> ValueChanged();

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;
    void LateUpdate() override;
    void OnDisable() override;

  protected:
    void OnAttached() override;

  private:
    RectTransform* ViewRect() const;
    // The content's and the view's rectangles in the view's space; a content smaller than the view counts
    // as the view's size, around its pivot.
    void Bounds(Rect& content, Rect& view) const;
    // How far the content must move to be back within bounds after moving by `delta`.
    Vector2 Offset(Vector2 delta) const;
    void SetContentPosition(Vector2 position);
    void SetAxisPosition(float value, int axis);
    bool MayDrag(const PointerEventData& data) const;
    bool LocalPoint(Vector2 screen, Vector2& local) const;
    void Notify();

    Ref<RectTransform> m_Content;
    Ref<RectTransform> m_Viewport;
    bool m_Horizontal = true;
    bool m_Vertical = true;
    MovementType m_MovementType = MovementType::Elastic;
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;
    float m_ScrollSensitivity = 1;

    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 previousPosition_;
    Vector2 lastNotified_{-1, -1};
    Event<Vector2> onValueChanged_;
    ScrollRectEvent valueChangedEvent_{onValueChanged_};
};

const TypeInfo& DescribeType(std::type_identity<ScrollRect::MovementType>);

}  // namespace Platform::UI
