/*
 * Keeps an element's rectangle and local position in step with its anchors, pivot, size delta and
 * parent. A change to the size, anchors or pivot marks the rectangle and those nested in it dirty
 * and queues it with UiSystem; RunLayout later computes them and clears the flags. A read before
 * then goes through SyncLayout, which computes fresh values but leaves the flag set for the pass.
 * Moving a rectangle skips the queue and writes anchored and local position together. Marking
 * stops at the first dirty rectangle, so those nested in a dirty one must be dirty too.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/ui/ui_behaviour.h"
#include "platform/ui/ui_system.h"

namespace Platform::UI {
namespace {

bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

float& Along(Vector2& v, RectTransform::Axis axis) {
    return axis == RectTransform::Axis::Horizontal ? v.x : v.y;
}

float Along(const Vector2& v, RectTransform::Axis axis) {
    return axis == RectTransform::Axis::Horizontal ? v.x : v.y;
}

// Exact comparison, without tolerance, so even the smallest step of a value counts as a change.
bool Same(Vector2 a, Vector2 b) {
    return a.x == b.x && a.y == b.y;
}

// Goes depth first: an object's own behaviours hear of it before those of its children. An
// inactive behaviour is skipped, but the walk still goes on to the children.
void NotifyParentChanged(GameObject& go) {
    const auto& components = go.Components();
    for (size_t i = 0; i < components.size(); ++i) {
        if (auto* behaviour = dynamic_cast<UIBehaviour*>(components[i].get());
            behaviour && behaviour->IsActive()) {
            behaviour->OnTransformParentChanged();
        }
    }
    for (const auto& child : go.Children()) {
        NotifyParentChanged(*child);
    }
}

}  // namespace

std::string RectTransform::Describe() const {
    const GameObject* go = GetGameObject();
    return go != nullptr ? go->Path() : std::string("(detached)");
}

// One bad component refuses the whole vector, and the setters then leave their field as it was. A
// NaN let in here would reach the rectangles below through ParentRect.
bool RectTransform::Accept(Vector2 value, const char* what) const {
    if (Finite(value)) {
        return true;
    }
    Debug::LogError(fmt::format("RectTransform '{}': {} {} is not a finite number; the value is refused",
                                Describe(), what, value.ToString()));
    return false;
}

void RectTransform::SetAnchorMin(Vector2 value) {
    if (Accept(value, "anchorMin") && !Same(value, anchorMin_)) {
        anchorMin_ = value;
        MarkLayoutDirty();
    }
}

void RectTransform::SetAnchorMax(Vector2 value) {
    if (Accept(value, "anchorMax") && !Same(value, anchorMax_)) {
        anchorMax_ = value;
        MarkLayoutDirty();
    }
}

void RectTransform::SetSizeDelta(Vector2 value) {
    if (Accept(value, "sizeDelta") && !Same(value, sizeDelta_)) {
        sizeDelta_ = value;
        MarkLayoutDirty();
    }
}

// The pivot shifts the rectangle's local origin, from which the children's anchor reference is
// measured, so it dirties the subtree just as a size change does.
void RectTransform::SetPivot(Vector2 value) {
    if (Accept(value, "pivot") && !Same(value, pivot_)) {
        pivot_ = value;
        MarkLayoutDirty();
    }
}

// Moving changes neither the size nor the pivot offset, so no layout is queued; the local position
// is therefore written here instead of being left to Compute.
void RectTransform::SetAnchoredPosition(Vector2 value) {
    if (!Accept(value, "anchoredPosition")) {
        return;
    }
    anchoredPosition_ = value;
    const Vector2 reference = AnchorReference();
    localPosition_.x = reference.x + value.x;
    localPosition_.y = reference.y + value.y;
    NoteChange();
}

Vector3 RectTransform::AnchoredPosition3D() const {
    return {anchoredPosition_.x, anchoredPosition_.y, localPosition_.z};
}

void RectTransform::SetAnchoredPosition3D(Vector3 value) {
    if (!std::isfinite(value.z)) {
        // The value is known to be bad at this point; Accept is called for its log line.
        Accept({value.z, value.z}, "anchoredPosition3D.z");
        return;
    }
    localPosition_.z = value.z;
    SetAnchoredPosition({value.x, value.y});
}

void RectTransform::SetLocalPosition(Vector3 position) {
    if (!Accept({position.x, position.y}, "localPosition") || !std::isfinite(position.z)) {
        return;
    }
    // The inverse of SetAnchoredPosition: with the anchors' reference at x -100, a local x of -60
    // is stored as an anchored x of 40.
    const Vector2 reference = AnchorReference();
    anchoredPosition_ = {position.x - reference.x, position.y - reference.y};
    localPosition_ = position;
    NoteChange();
}

Vector2 RectTransform::OffsetMin() const {
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::OffsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2{1, 1} - pivot_);
}

// Moves the lower-left corner and keeps the upper-right one. With size 100, pivot 0.5 and position
// 0, going from -50 to -30 is an offset of 20: the size becomes 80 and the position 10, which
// leaves OffsetMax at 50.
void RectTransform::SetOffsetMin(Vector2 value) {
    if (!Accept(value, "offsetMin")) {
        return;
    }
    const Vector2 offset = value - OffsetMin();
    SetSizeDelta(sizeDelta_ - offset);
    SetAnchoredPosition(anchoredPosition_ + Vector2::Scale(offset, Vector2{1, 1} - pivot_));
}

void RectTransform::SetOffsetMax(Vector2 value) {
    if (!Accept(value, "offsetMax")) {
        return;
    }
    // Taken before the size changes, as OffsetMax reads sizeDelta_. The position then shifts by
    // the pivot's share of the growth: an offset of 20 at pivot 0.5 moves it by 10, leaving
    // OffsetMin in place.
    const Vector2 offset = value - OffsetMax();
    SetSizeDelta(sizeDelta_ + offset);
    SetAnchoredPosition(anchoredPosition_ + Vector2::Scale(offset, pivot_));
}

// A missing parent, or one with a plain transform, yields a default Rect. GetRect computes a dirty
// parent first, so a chain of dirty rectangles is resolved from the top down.
Rect RectTransform::ParentRect() const {
    const auto* parent = dynamic_cast<const RectTransform*>(Parent());
    return parent != nullptr ? parent->GetRect() : Rect{};
}

// The point between the anchors at the pivot's fraction. Anchors 0.25 and 0.75 with pivot 0.5 give
// 0.5, which in a parent reaching from -100 to 100 is x 0.
Vector2 RectTransform::AnchorReference() const {
    const Rect parent = ParentRect();
    const Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return parent.Min() + Vector2::Scale(parent.Size(), anchor);
}

// Compute runs on each read of a dirty rectangle and would repeat the line; the flag holds it back
// until a size that is not negative has been computed.
void RectTransform::LogNegativeSize(Vector2 size) const {
    if (negativeLogged_) {
        return;
    }
    negativeLogged_ = true;
    Debug::LogWarning(fmt::format("RectTransform '{}': the size {} is negative; laid out as empty",
                                  Describe(), size.ToString()));
}

void RectTransform::Compute() const {
    const Rect parent = ParentRect();
    // A parent 200 wide, anchors 0.25 to 0.75 and a size delta of 20 give a width of 200 * 0.5 +
    // 20 = 120.
    Vector2 size = Vector2::Scale(anchorMax_ - anchorMin_, parent.Size()) + sizeDelta_;
    if (size.x < 0 || size.y < 0) {
        LogNegativeSize(size);
        size = {std::max(size.x, 0.0f), std::max(size.y, 0.0f)};
    } else {
        negativeLogged_ = false;
    }
    rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    const Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    const Vector2 reference = parent.Min() + Vector2::Scale(parent.Size(), anchor);
    localPosition_.x = reference.x + anchoredPosition_.x;
    localPosition_.y = reference.y + anchoredPosition_.y;
}

void RectTransform::SyncLayout() const {
    // layoutDirty_ stays set: if it were cleared here, RunLayout would return early and reach
    // neither the change signal nor the rectangles below.
    if (layoutDirty_) {
        Compute();
    }
}

Rect RectTransform::GetRect() const {
    SyncLayout();
    return rect_;
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = GetRect();
    return {Vector3{r.XMin(), r.YMin(), 0}, Vector3{r.XMin(), r.YMax(), 0}, Vector3{r.XMax(), r.YMax(), 0},
            Vector3{r.XMax(), r.YMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> corners = GetLocalCorners();
    for (Vector3& corner : corners) {
        corner = TransformPoint(corner);
    }
    return corners;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    if (!std::isfinite(size)) {
        Accept({size, size}, "size");
        return;
    }
    const Vector2 parentSize = ParentRect().Size();
    const Vector2 span = anchorMax_ - anchorMin_;
    Vector2 delta = sizeDelta_;
    // Solves Compute's size formula for the delta: a width of 150 in a parent 200 wide with
    // anchors 0.25 to 0.75 stores 50.
    Along(delta, axis) = size - Along(parentSize, axis) * Along(span, axis);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    if (!std::isfinite(inset) || !std::isfinite(size)) {
        Accept({inset, size}, "inset and size");
        return;
    }
    const Axis axis = edge == Edge::Left || edge == Edge::Right ? Axis::Horizontal : Axis::Vertical;
    const bool fromEnd = edge == Edge::Right || edge == Edge::Top;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    Vector2 min = anchorMin_;
    Vector2 max = anchorMax_;
    // Both anchors go to the edge, so the span on this axis is zero and the size delta equals the
    // size. The other axis keeps its values.
    Along(min, axis) = anchor;
    Along(max, axis) = anchor;
    SetAnchorMin(min);
    SetAnchorMax(max);
    Vector2 delta = sizeDelta_;
    Along(delta, axis) = size;
    SetSizeDelta(delta);
    Vector2 position = anchoredPosition_;
    const float pivot = axis == Axis::Horizontal ? pivot_.x : pivot_.y;
    // The way from the edge to the pivot, negative from the right or top. Inset 10 and size 100 at
    // pivot 0.5 give 60 from the left and -60 from the right.
    Along(position, axis) = fromEnd ? -inset - size * (1 - pivot) : inset + size * pivot;
    SetAnchoredPosition(position);
}

Event<>& RectTransform::SizeChanged() {
    if (!sizeChanged_) {
        sizeChanged_ = std::make_unique<Event<>>();
    }
    return *sizeChanged_;
}

void RectTransform::ForceUpdateRectTransforms() {
    UiSystem::UpdateLayout();
}

// Values are compared before they are written, so a repeated call with the same arguments queues
// no layout and notes no change. The layout fields are set directly, which takes one
// MarkLayoutDirty instead of one per setter.
void RectTransform::DriveAsRoot(Vector2 size, Vector2 position, float scale) {
    const Vector2 zero{0, 0};
    const Vector2 centre{0.5f, 0.5f};
    if (!Same(size, sizeDelta_) || !Same(anchorMin_, zero) || !Same(anchorMax_, zero) ||
        !Same(pivot_, centre)) {
        anchorMin_ = zero;
        anchorMax_ = zero;
        pivot_ = centre;
        sizeDelta_ = size;
        MarkLayoutDirty();
    }
    if (!Same(position, anchoredPosition_)) {
        SetAnchoredPosition(position);
    }
    if (!(localScale_.x == scale && localScale_.y == scale && localScale_.z == scale)) {
        SetLocalScale({scale, scale, scale});
    }
}

void RectTransform::MarkSubtreeDirty() {
    if (layoutDirty_) {
        return;
    }
    layoutDirty_ = true;
    const GameObject* go = GetGameObject();
    if (go == nullptr) {
        return;
    }
    // Children with a plain transform are not entered: rectangles below them do not depend on this
    // one, as ParentRect looks at the direct parent alone.
    for (const auto& child : go->Children()) {
        if (auto* rect = dynamic_cast<RectTransform*>(child->GetTransform())) {
            rect->MarkSubtreeDirty();
        }
    }
}

void RectTransform::MarkLayoutDirty() {
    NoteChange();
    // A dirty rectangle is queued already, or lies below one that is.
    if (layoutDirty_) {
        return;
    }
    MarkSubtreeDirty();
    UiSystem::QueueLayout(this);
}

void RectTransform::OnAttached() {
    // The flag starts out true, which MarkLayoutDirty would take for queued already; clearing it
    // first gets the rectangle into the queue.
    layoutDirty_ = false;
    MarkLayoutDirty();
}

void RectTransform::OnParentChanged() {
    // A flag set under the old parent may rest on an ancestor's queue entry that no longer reaches
    // this rectangle, so it is cleared to have the rectangle queued in its own right.
    layoutDirty_ = false;
    MarkLayoutDirty();
    if (GameObject* go = GetGameObject()) {
        NotifyParentChanged(*go);
    }
}

void RectTransform::AdoptPlacement(const Transform& previous) {
    if (const auto* rect = dynamic_cast<const RectTransform*>(&previous)) {
        anchorMin_ = rect->anchorMin_;
        anchorMax_ = rect->anchorMax_;
        anchoredPosition_ = rect->anchoredPosition_;
        sizeDelta_ = rect->sizeDelta_;
        pivot_ = rect->pivot_;
        Transform::AdoptPlacement(previous);
        return;
    }
    // Has to come before the lines below, which derive the anchored position from the local
    // position taken over here. Size delta and pivot keep their own values.
    Transform::AdoptPlacement(previous);
    // A plain transform had only its position: the anchored position keeps the object where it was.
    const Vector2 reference = AnchorReference();
    anchoredPosition_ = {localPosition_.x - reference.x, localPosition_.y - reference.y};
}

}  // namespace Platform::UI
