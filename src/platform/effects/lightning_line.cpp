/*
 * Draws a jagged line between two points by repeatedly splitting its segments and pushing the
 * midpoints sideways. Setters that affect the shape call Regenerate, which rebuilds the points and
 * marks the mesh dirty; OnPopulateMesh later turns the points into a strip. Update repeats this on
 * a timer.
 */
#include "platform/effects/lightning_line.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace Platform::Effects {
namespace {

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void LightningLine::SetStartPosition(Vector3 position) {
    // Setting the same position again keeps the current shape.
    if (Finite(position) && !(position == start_)) {
        start_ = position;
        Regenerate();
    }
}

void LightningLine::SetEndPosition(Vector3 position) {
    if (Finite(position) && !(position == end_)) {
        end_ = position;
        Regenerate();
    }
}

void LightningLine::SetGenerations(int generations) {
    generations_ = std::clamp(generations, 0, MAX_GENERATIONS);
    Regenerate();
}

void LightningLine::SetChaosFactor(float factor) {
    if (std::isfinite(factor)) {
        chaosFactor_ = factor;
        Regenerate();
    }
}

void LightningLine::SetWidth(float width) {
    if (std::isfinite(width) && width >= 0) {
        width_ = width;
        // Width is applied when the mesh is built, so the points stay as they are.
        SetVerticesDirty();
    }
}

void LightningLine::SetRefreshInterval(float seconds) {
    if (std::isfinite(seconds)) {
        refreshInterval_ = seconds;
    }
}

void LightningLine::SetSeed(uint32_t seed) {
    seed_ = seed;
    random_.Seed(seed);
    Regenerate();
}

// Each generation doubles the segments: three of them turn 2 points into 3, 5 and then 9. The
// random source is not reseeded, so every call gives a new shape.
void LightningLine::Regenerate() {
    points_.assign({start_, end_});
    for (int g = 0; g < generations_; ++g) {
        scratch_.clear();
        for (size_t i = 0; i + 1 < points_.size(); ++i) {
            const Vector3 a = points_[i];
            const Vector3 b = points_[i + 1];
            const Vector3 d = b - a;
            // As long as the segment's x and y part, so offsets shrink with the segments: length
            // 100 and chaos 0.1 move the midpoint by at most 10.
            const Vector3 across = Vector3{-d.y, d.x, 0};
            scratch_.push_back(a);
            scratch_.push_back((a + b) * 0.5f + across * (chaosFactor_ * random_.Range(-1, 1)));
        }
        scratch_.push_back(points_.back());
        points_.swap(scratch_);
    }
    sinceRefresh_ = 0;
    SetVerticesDirty();
}

void LightningLine::Update() {
    UI::MaskableGraphic::Update();
    // Zero or less turns the timer off.
    if (refreshInterval_ <= 0) {
        return;
    }
    sinceRefresh_ += Engine::Current().Time().deltaTime;
    if (sinceRefresh_ >= refreshInterval_) {
        Regenerate();
    }
}

void LightningLine::OnPopulateMesh(UI::VertexHelper& vh) {
    vh.Clear();
    const GameObject* go = GetGameObject();
    if (go == nullptr || points_.size() < 2) {
        return;
    }
    const Transform* own = go->GetTransform();
    const Color color = GetColor();
    strip_.clear();
    for (size_t i = 0; i < points_.size(); ++i) {
        // Runs from 0 to 1 along the line; the size check above keeps the divisor from being zero.
        const float u = static_cast<float>(i) / static_cast<float>(points_.size() - 1);
        strip_.push_back(StripPoint{own->InverseTransformPoint(points_[i]), width_, color, u});
    }
    StripMesh::Add(strip_, vh);
}

}  // namespace Platform::Effects
