// A trail behind a moving object ("Engine.TrailRenderer"): after the updates of each frame, while
// emitting, the object's world position is added as a point once it is `minVertexDistance` from the last
// one; points older than `time` seconds (on the engine's scaled clock) are dropped, so a time of 0 or less
// drops them all at once and adds none, and a trail whose time comes back starts empty. It is drawn as a
// ribbon from the object (start width and colour) back to the oldest point (end width and colour) with its
// texture. Inside a canvas it draws at its sorting order among the canvases (see SortingCanvas). Main
// thread only.
#pragma once

#include <deque>
#include <vector>

#include "platform/effects/strip_mesh.h"
#include "platform/engine/ref.h"
#include "platform/engine/texture2d.h"
#include "platform/ui/graphic.h"

namespace Platform::Effects {

class TrailRenderer : public UI::MaskableGraphic {
  public:
    // A trail keeps at most this many points; the oldest go first.
    static constexpr size_t MAX_POINTS = 4096;

    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    float Time() const { return time_; }
    void SetTime(float seconds);
    float MinVertexDistance() const { return minVertexDistance_; }
    void SetMinVertexDistance(float distance);
    float StartWidth() const { return startWidth_; }
    void SetStartWidth(float width);
    float EndWidth() const { return endWidth_; }
    void SetEndWidth(float width);
    Color StartColor() const { return startColor_; }
    void SetStartColor(Color color);
    Color EndColor() const { return endColor_; }
    void SetEndColor(Color color);
    bool Emitting() const { return emitting_; }
    void SetEmitting(bool emitting) { emitting_ = emitting; }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);
    Texture2D* Texture() const { return texture_.Get(); }
    void SetTexture(Texture2D* texture);

    // Drops every point.
    void Clear();
    int PositionCount() const { return static_cast<int>(points_.size()); }
    // A point in world space, oldest first; (0, 0, 0) out of range.
    Vector3 GetPosition(int index) const;

    std::shared_ptr<const Render::Bitmap> MainTexture() const override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnTransformParentChanged() override;

  protected:
    void OnAttached() override;
    void OnPopulateMesh(UI::VertexHelper& vh) override;

  private:
    struct Point {
        Vector3 position;
        double born;
    };
    void Drop(double now);

    float time_ = 5;
    float minVertexDistance_ = 0.1f;
    float startWidth_ = 1;
    float endWidth_ = 0;
    Color startColor_ = Color::White();
    Color endColor_ = Color::White();
    bool emitting_ = true;
    int sortingOrder_ = 0;
    Ref<Texture2D> texture_;
    std::deque<Point> points_;
    std::vector<StripPoint> strip_;
    double now_ = 0;
};

}  // namespace Platform::Effects
