/*
 * Turns a row of point transforms into a curve that can be asked for positions by distance.
 * Refresh reads the points, BuildSegments makes one cubic Bezier for each pair of neighbours, and
 * Refresh then samples those into samples_, a table of positions with the distance run so far.
 * GetPoint and GetTangent go through GetPointAtDistance, which uses just what Refresh stored, so a
 * moved point has no effect until the next Refresh. Update triggers that by comparing the points
 * with the snapshot in read_.
 */
#include "platform/splines/spline_path.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"

namespace Platform::Splines {
namespace {

// The four weights add up to 1; at s = 0.5 they are 1/8, 3/8, 3/8 and 1/8. s = 0 gives p0 and s =
// 1 gives p1, so neighbouring segments meet at their shared point.
Vector3 Bezier(const Vector3& p0, const Vector3& c0, const Vector3& c1, const Vector3& p1, float s) {
    const float u = 1 - s;
    return p0 * (u * u * u) + c0 * (3 * u * u * s) + c1 * (3 * u * s * s) + p1 * (s * s * s);
}

// The handle child `index` (0 towards the next point, 1 towards the previous) of a point; null for none.
Transform* Handle(const Transform* point, int index) {
    return point->ChildCount() > index ? point->GetChild(index) : nullptr;
}

// Calls f for each point in path order. A reference whose transform is gone is skipped, and an
// authored list that holds nothing but such references yields no points: the children are used
// only when the list itself is empty.
template <typename F>
void ForEachPoint(const SplinePath& spline, const std::vector<Ref<Transform>>& authored, F&& f) {
    if (!authored.empty()) {
        for (const Ref<Transform>& ref : authored) {
            if (Transform* t = ref.Get()) {
                f(t);
            }
        }
        return;
    }
    if (const GameObject* go = spline.GetGameObject()) {
        for (const auto& child : go->Children()) {
            f(child->GetTransform());
        }
    }
}

}  // namespace

void SplinePath::SetMode(SplineMode mode) {
    if (mode_ != mode) {
        mode_ = mode;
        Refresh();
    }
}

void SplinePath::SetLoop(bool loop) {
    if (loop_ != loop) {
        loop_ = loop;
        Refresh();
    }
}

void SplinePath::SetAuthoredPoints(std::vector<Ref<Transform>> points) {
    points_ = std::move(points);
    Refresh();
}

std::vector<Transform*> SplinePath::Points() const {
    std::vector<Transform*> out;
    ForEachPoint(*this, points_, [&out](Transform* t) { out.push_back(t); });
    return out;
}

std::string SplinePath::Owner() const {
    const GameObject* go = GetGameObject();
    return fmt::format("SplinePath on {}", go != nullptr ? go->Path() : std::string("?"));
}

// Each point's position followed by those of its first two children (the handles).
std::vector<Vector3> SplinePath::ReadPositions() const {
    std::vector<Vector3> out;
    ForEachPoint(*this, points_, [&out](Transform* t) {
        out.push_back(t->Position());
        for (int h = 0; h < 2; ++h) {
            if (const Transform* handle = Handle(t, h)) {
                out.push_back(handle->Position());
            }
        }
    });
    return out;
}

// Walks the points and handles in the same order as ReadPositions; the two must stay in step, or
// each update would see a move and rebuild the path.
void SplinePath::Update() {
    if (!autoRefresh_) {
        return;
    }
    size_t i = 0;
    bool moved = false;
    ForEachPoint(*this, points_, [&](Transform* t) {
        auto check = [&](const Transform* x) {
            // The size test comes before the index, so added points never read past the snapshot.
            // i goes on counting after a move is found, because the total is compared below.
            moved = moved || i >= read_.size() || !(read_[i] == x->Position());
            ++i;
        };
        check(t);
        for (int h = 0; h < 2; ++h) {
            if (const Transform* handle = Handle(t, h)) {
                check(handle);
            }
        }
    });
    // The count catches removals at the end: with 4 positions in read_ and 3 left that all match,
    // moved stays false but i is 3.
    if (moved || i != read_.size()) {
        Refresh();
    }
}

// Half the way from the previous point to the next, or the single neighbouring difference at the
// ends of an open path. For points at x = 0, 3 and 9 the tangents are 3, 4.5 and 6. Needs at least
// two points, which both callers check first. Adding n before subtracting 1 keeps the unsigned
// index from wrapping below zero.
Vector3 SplinePath::AutoTangent(const std::vector<Vector3>& p, size_t i) const {
    const size_t n = p.size();
    if (loop_) {
        return (p[(i + 1) % n] - p[(i + n - 1) % n]) * 0.5f;
    }
    if (i == 0) {
        return p[1] - p[0];
    }
    if (i == n - 1) {
        return p[n - 1] - p[n - 2];
    }
    return (p[i + 1] - p[i - 1]) * 0.5f;
}

void SplinePath::BuildSegments(const std::vector<Vector3>& p, const std::vector<Transform*>& points) {
    segments_.clear();
    const size_t n = p.size();
    // A loop has one segment more, from the last point back to the first; j wraps to 0 for it.
    const size_t count = loop_ ? n : n - 1;
    for (size_t i = 0; i < count; ++i) {
        const size_t j = (i + 1) % n;
        Segment s{p[i], {}, {}, p[j]};
        if (mode_ == SplineMode::Linear) {
            // Control points at exact thirds make the cubic a straight line that is run at a
            // constant rate.
            s.c0 = p[i] + (p[j] - p[i]) / 3.0f;
            s.c1 = p[i] + (p[j] - p[i]) * (2.0f / 3.0f);
        } else {
            s.c0 = p[i] + AutoTangent(p, i) / 3.0f;
            s.c1 = p[j] - AutoTangent(p, j) / 3.0f;
        }
        if (mode_ == SplineMode::Bezier) {
            if (const Transform* out = Handle(points[i], 0)) {
                s.c0 = out->Position();
            }
            if (const Transform* in = Handle(points[j], 1)) {
                s.c1 = in->Position();
            } else if (const Transform* mirrored = Handle(points[j], 0)) {
                // With only the outgoing handle, the incoming one is its reflection through the
                // point: a point at x = 10 with its handle at 12 gets c1 at 8, so the curve passes
                // through without a kink.
                s.c1 = p[j] * 2.0f - mirrored->Position();
            }
        }
        segments_.push_back(s);
    }
}

void SplinePath::Refresh() {
    const std::vector<Transform*> points = Points();
    read_ = ReadPositions();
    segments_.clear();
    samples_.clear();
    length_ = 0;
    std::vector<Vector3> p;
    for (const Transform* t : points) {
        p.push_back(t->Position());
    }
    if (p.size() < 2) {
        const GameObject* go = GetGameObject();
        single_ = !p.empty() ? p[0] : (go != nullptr ? go->GetTransform()->Position() : Vector3{});
        // Warns once per point count, so repeated refreshes with one point log a single line,
        // while dropping from one point to none logs again. Reaching two points resets the memory.
        if (warnedCount_ != static_cast<int>(p.size())) {
            warnedCount_ = static_cast<int>(p.size());
            Debug::LogWarning(
                fmt::format("{}: {} point(s); a path needs two, so it has no length", Owner(), p.size()));
        }
        return;
    }
    warnedCount_ = -1;
    BuildSegments(p, points);
    // The first sample has distance 0, which the search in GetPointAtDistance relies on. Each
    // segment adds 32 more, so an open path of two points has 33.
    samples_.push_back(Sample{p[0], 0});
    for (const Segment& s : segments_) {
        for (int k = 1; k <= SAMPLES_PER_SEGMENT; ++k) {
            const Vector3 at = Bezier(s.p0, s.c0, s.c1, s.p1, static_cast<float>(k) / SAMPLES_PER_SEGMENT);
            samples_.push_back(
                Sample{at, samples_.back().distance + Vector3::Distance(samples_.back().position, at)});
        }
    }
    length_ = samples_.back().distance;
    single_ = p[0];
}

Vector3 SplinePath::GetPointAtDistance(float distance) const {
    if (!IsUsable()) {
        return single_;
    }
    distance = std::clamp(distance, 0.0f, length_);
    // Finds the first sample beyond the distance. The clamped distance is at least 0 and the first
    // sample lies at 0, so there is a sample before it to interpolate from. Between samples at 2
    // and 2.5, a distance of 2.1 lies a fifth of the way. The full length finds none and gives the
    // last sample.
    const auto after = std::upper_bound(samples_.begin(), samples_.end(), distance,
                                        [](float d, const Sample& s) { return d < s.distance; });
    if (after == samples_.end()) {
        return samples_.back().position;
    }
    const Sample& b = *after;
    const Sample& a = *(after - 1);
    const float span = b.distance - a.distance;
    return span > 0 ? Vector3::LerpUnclamped(a.position, b.position, (distance - a.distance) / span)
                    : a.position;
}

Vector3 SplinePath::GetPoint(float t) const {
    return GetPointAtDistance(std::clamp(t, 0.0f, 1.0f) * length_);
}

Vector3 SplinePath::GetTangent(float t) const {
    if (!IsUsable()) {
        return {};
    }
    const float d = std::clamp(t, 0.0f, 1.0f) * length_;
    // The direction is taken between two places half a sample's average spacing either side. At
    // the ends one side is clamped, also on a loop, which does not look across its seam.
    const float step = length_ / (static_cast<float>(samples_.size()) * 2.0f);
    const Vector3 ahead = GetPointAtDistance(std::min(d + step, length_));
    const Vector3 behind = GetPointAtDistance(std::max(d - step, 0.0f));
    return (ahead - behind).Normalized();
}

// Moves existing handles only and creates none. In an open path the first point's incoming and the
// last point's outgoing handle stay put, as they have no neighbour to point at.
void SplinePath::LayHandles(bool straight) {
    const std::vector<Transform*> points = Points();
    std::vector<Vector3> p;
    for (const Transform* t : points) {
        p.push_back(t->Position());
    }
    const size_t n = p.size();
    for (size_t i = 0; i < n && n >= 2; ++i) {
        const bool hasNext = loop_ || i + 1 < n;
        const bool hasPrevious = loop_ || i > 0;
        const Vector3 next = p[(i + 1) % n];
        const Vector3 previous = p[(i + n - 1) % n];
        const Vector3 tangent = AutoTangent(p, i);
        if (Transform* out = Handle(points[i], 0); out != nullptr && hasNext) {
            out->SetPosition(p[i] + (straight ? next - p[i] : tangent) / 3.0f);
        }
        if (Transform* in = Handle(points[i], 1); in != nullptr && hasPrevious) {
            in->SetPosition(p[i] - (straight ? p[i] - previous : tangent) / 3.0f);
        }
    }
}

void SplinePath::ConstructLinearPath() {
    LayHandles(true);
    // Assigned directly because SetMode would skip the refresh when the mode is already Linear,
    // though the handles have just moved. Refreshing after LayHandles also puts their new
    // positions into read_.
    mode_ = SplineMode::Linear;
    Refresh();
}

void SplinePath::AutoConstructSpline() {
    LayHandles(false);
    mode_ = SplineMode::Smooth;
    Refresh();
}

}  // namespace Platform::Splines
