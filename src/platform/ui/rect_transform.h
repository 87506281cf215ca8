// The placement of an interface element: a rectangle laid out against its parent's rectangle by anchors
// (fractions of the parent), a pivot (the rectangle's own reference point), a size delta (what the size
// adds to the anchors' span) and an anchored position (the pivot's offset from the anchors' reference
// point). It replaces the plain transform of the objects it is added to; the local position's x and y
// follow from the layout.
//
// Layout is lazy: a change marks the rectangle and those below it dirty, and the interface's layout pass
// (once a frame, after the scripts' late updates) brings them up to date and raises the size-changed
// signal where a rectangle's size or pivot offset changed. Reading a rectangle in between computes it
// fresh, so reads are always right. A rectangle whose size comes out negative is laid out empty, with a
// log line naming the object; a value that is not a finite number is refused with one. Main thread only.
#pragma once

#include <array>
#include <memory>
#include <type_traits>

#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"

namespace Platform::UI {

class RectTransform final : public Transform {
  public:
    enum class Axis : int { Horizontal = 0, Vertical = 1 };
    enum class Edge : int { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    Vector2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 value);
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 value);
    Vector2 AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 value);
    Vector3 AnchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 value);
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 value);
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 value);
    // The lower-left and upper-right corners' offsets from their anchors.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 value);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 value);

    // In local space: the pivot at the origin.
    Rect GetRect() const;
    // Bottom left, top left, top right, bottom right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Raised by the layout pass when the rectangle's size or its position against the pivot changed.
    Event<>& SizeChanged();
    bool IsLayoutDirty() const { return layoutDirty_; }
    // Runs the layout of this rectangle and those below it now, signals included.
    void ForceUpdateRectTransforms();

    // The anchored position follows, so the rectangle stays where it is put when its parent resizes.
    void SetLocalPosition(Vector3 position) override;

    // The canvas places its root rectangle over the screen: size in canvas units, position of the pivot
    // in pixels, scale from units to pixels.
    void DriveAsRoot(Vector2 size, Vector2 position, float scale);

    // The layout pass: brings this rectangle and the dirty ones below it up to date, adding those whose
    // rectangle changed to `changed`. Used by the interface's frame.
    template <typename Sink>
    void RunLayout(Sink&& changed);

  protected:
    void SyncLayout() const override;
    void OnParentChanged() override;
    void OnAttached() override;
    void AdoptPlacement(const Transform& previous) override;

  private:
    void MarkLayoutDirty();
    void MarkSubtreeDirty();
    void Compute() const;
    bool Accept(Vector2 value, const char* what) const;
    Rect ParentRect() const;
    Vector2 AnchorReference() const;
    void LogNegativeSize(Vector2 size) const;
    std::string Describe() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 pivot_{0.5f, 0.5f};

    mutable Rect rect_;
    bool layoutDirty_ = true;
    // The rectangle as last signalled; the first layout only records it.
    Rect signalledRect_;
    bool signalled_ = false;
    mutable bool negativeLogged_ = false;
    std::unique_ptr<Event<>> sizeChanged_;
};

const TypeInfo& DescribeType(std::type_identity<RectTransform::Axis>);
const TypeInfo& DescribeType(std::type_identity<RectTransform::Edge>);

template <typename Sink>
void RectTransform::RunLayout(Sink&& changed) {
    if (!layoutDirty_) {
        return;
    }
    Compute();
    layoutDirty_ = false;
    if (!signalled_) {
        signalled_ = true;
        signalledRect_ = rect_;
    } else if (!(rect_ == signalledRect_)) {
        signalledRect_ = rect_;
        changed(this);
    }
    const GameObject* go = GetGameObject();
    if (go == nullptr) {
        return;
    }
    for (const auto& child : go->Children()) {
        if (auto* rect = dynamic_cast<RectTransform*>(child->GetTransform())) {
            rect->RunLayout(changed);
        }
    }
}

}  // namespace Platform::UI
