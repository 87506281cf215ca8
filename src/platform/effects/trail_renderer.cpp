/*
 * Records where an object has been and turns that record into a ribbon. Each LateUpdate drops
 * expired points, may add the current position and marks the mesh dirty. OnPopulateMesh then reads
 * the same points, with ages measured against now_, the time LateUpdate stored, and hands the
 * strip to StripMesh. The sorting order is kept in a field and applied again whenever the
 * component is enabled or its parent changes.
 */
#include "platform/effects/trail_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/effects/sorting_canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace Platform::Effects {
namespace {

bool Finite(float v) {
    return std::isfinite(v);
}

}  // namespace

void TrailRenderer::OnAttached() {
    UI::MaskableGraphic::OnAttached();
    SetRaycastTarget(false);
}

void TrailRenderer::SetTime(float seconds) {
    if (!Finite(seconds)) {
        return;
    }
    time_ = seconds;
    // Cleared here as well as in Drop, because LateUpdate does not run while the component is
    // disabled.
    if (seconds <= 0 && !points_.empty()) {
        points_.clear();
        SetVerticesDirty();
    }
}

void TrailRenderer::SetMinVertexDistance(float distance) {
    if (Finite(distance) && distance >= 0) {
        minVertexDistance_ = distance;
    }
}

void TrailRenderer::SetStartWidth(float width) {
    if (Finite(width) && width >= 0) {
        startWidth_ = width;
        SetVerticesDirty();
    }
}

void TrailRenderer::SetEndWidth(float width) {
    if (Finite(width) && width >= 0) {
        endWidth_ = width;
        SetVerticesDirty();
    }
}

void TrailRenderer::SetStartColor(Color color) {
    startColor_ = color;
    SetVerticesDirty();
}

void TrailRenderer::SetEndColor(Color color) {
    endColor_ = color;
    SetVerticesDirty();
}

void TrailRenderer::SetSortingOrder(int order) {
    sortingOrder_ = order;
    if (GameObject* go = GetGameObject()) {
        SortingCanvas::Apply(*go, order);
    }
}

void TrailRenderer::SetTexture(Texture2D* texture) {
    texture_.Reset(texture);
    SetAllDirty();
}

std::shared_ptr<const Render::Bitmap> TrailRenderer::MainTexture() const {
    const Texture2D* texture = texture_.Get();
    return texture != nullptr ? texture->Bitmap() : nullptr;
}

void TrailRenderer::Clear() {
    points_.clear();
    SetVerticesDirty();
}

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= points_.size()) {
        return {};
    }
    return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::OnEnable() {
    UI::MaskableGraphic::OnEnable();
    SetSortingOrder(sortingOrder_);
}

void TrailRenderer::OnTransformParentChanged() {
    SetSortingOrder(sortingOrder_);
}

void TrailRenderer::Drop(double now) {
    const size_t before = points_.size();
    if (time_ <= 0) {
        points_.clear();
    } else {
        // Points are appended with the clock of their frame, so the oldest is in front and the
        // loop can stop at the first young one. With a time of 5, a point born at 2 goes once the
        // clock passes 7.
        while (!points_.empty() && now - points_.front().born > time_) {
            points_.pop_front();
        }
    }
    if (points_.size() != before) {
        SetVerticesDirty();
    }
}

void TrailRenderer::LateUpdate() {
    const GameObject* go = GetGameObject();
    if (go == nullptr) {
        return;
    }
    now_ = Engine::Current().Time().time;
    Drop(now_);
    const Vector3 here = go->GetTransform()->Position();
    if (emitting_ && time_ > 0) {
        // Measured from the last stored point, not from last frame's position, so slow movement
        // adds up until it earns a point. A minimum distance of 0 stores one every frame, which
        // MAX_POINTS bounds.
        if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance_) {
            points_.push_back(Point{here, now_});
            if (points_.size() > MAX_POINTS) {
                points_.pop_front();
            }
        }
    }
    // The ribbon ends at the object, which moves every frame.
    SetVerticesDirty();
}

void TrailRenderer::OnPopulateMesh(UI::VertexHelper& vh) {
    vh.Clear();
    const GameObject* go = GetGameObject();
    if (go == nullptr || points_.empty() || time_ <= 0) {
        return;
    }
    const Transform* own = go->GetTransform();
    const Color tint = GetColor();
    strip_.clear();
    auto add = [&](Vector3 world, double born) {
        // With now_ 10, born 7.5 and a time of 5 the age is 0.5, so widths 1 and 0 give 0.5 here.
        // The clamp covers a time shortened since the last Drop. Age also serves as the texture's
        // u.
        const float age = std::clamp(static_cast<float>((now_ - born) / time_), 0.0f, 1.0f);
        strip_.push_back(StripPoint{own->InverseTransformPoint(world),
                                    startWidth_ + (endWidth_ - startWidth_) * age,
                                    Color::LerpUnclamped(startColor_, endColor_, age) * tint, age});
    };
    // The object's present position leads with age 0, so the ribbon stays attached between stored
    // points. If a point was stored at this very place, StripMesh skips the duplicate.
    add(own->Position(), now_);
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
        add(it->position, it->born);
    }
    StripMesh::Add(strip_, vh);
}

}  // namespace Platform::Effects
