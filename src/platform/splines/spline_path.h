// A path through points ("Engine.Splines.SplinePath"): the points are the transforms of the `points` list,
// or, when that is empty, the spline object's children in sibling order. Each point may carry handles as
// its own children: the first child is the handle towards the next point, the second the handle towards
// the previous one (with only one, the other mirrors it). The path is measured along its length, so
// GetPoint(t) moves at an even speed as t goes from 0 to 1. Refresh reads the points again; with
// autoRefresh (on by default) the spline also refreshes itself in every update where a point moved. A
// path needs two points: with fewer it has no length, a log line says so once, and GetPoint gives the one
// point (or the spline's own position). Positions are in world space. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"
#include "platform/math/vector3.h"
#include "platform/splines/spline_enums.h"

namespace Platform::Splines {

class SplinePath : public MonoBehaviour {
  public:
    static constexpr int SAMPLES_PER_SEGMENT = 32;

    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    SplineMode Mode() const { return mode_; }
    void SetMode(SplineMode mode);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    bool AutoRefresh() const { return autoRefresh_; }
    void SetAutoRefresh(bool on) { autoRefresh_ = on; }
    const std::vector<Ref<Transform>>& AuthoredPoints() const { return points_; }
    void SetAuthoredPoints(std::vector<Ref<Transform>> points);

    // The points' transforms as the path uses them.
    std::vector<Transform*> Points() const;
    int Count() const { return static_cast<int>(Points().size()); }

    // Straight segments: the mode becomes Linear and every point's handles are laid on its segments, a
    // third of the way to the neighbours, so that the shape stays straight in Bezier mode too.
    void ConstructLinearPath();
    // Automatic tangents: the mode becomes Smooth and the handles are laid on them.
    void AutoConstructSpline();
    // Reads the points again and measures the path.
    void Refresh();

    float Length() const { return length_; }
    // At an even speed: t = 0 is the first point, 1 the last (or the first again for a loop); clamped.
    Vector3 GetPoint(float t) const;
    Vector3 GetPointAtDistance(float distance) const;
    // The unit direction of travel at t; (0, 0, 0) on a path without length.
    Vector3 GetTangent(float t) const;
    bool IsUsable() const { return length_ > 0 && samples_.size() >= 2; }

    void Awake() override { Refresh(); }
    void Update() override;

  private:
    struct Sample {
        Vector3 position;
        float distance;
    };
    struct Segment {
        Vector3 p0, c0, c1, p1;
    };

    std::vector<Vector3> ReadPositions() const;
    void BuildSegments(const std::vector<Vector3>& positions, const std::vector<Transform*>& points);
    Vector3 AutoTangent(const std::vector<Vector3>& p, size_t i) const;
    void LayHandles(bool straight);
    std::string Owner() const;

    SplineMode mode_ = SplineMode::Bezier;
    bool loop_ = false;
    bool autoRefresh_ = true;
    std::vector<Ref<Transform>> points_;

    std::vector<Segment> segments_;
    std::vector<Sample> samples_;
    std::vector<Vector3> read_;  // the positions last read, point and handles, to notice a move
    float length_ = 0;
    Vector3 single_;
    int warnedCount_ = -1;
};

}  // namespace Platform::Splines
