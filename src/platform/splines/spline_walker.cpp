/*
 * Moves an object along a spline by a normalized position t_. Update or LateUpdate, whichever
 * updateMode_ selects, passes the frame time to Walk. Walk asks the subclass's StepOf for the
 * change of t, spends it against the path's ends according to the travel mode, places the object
 * and only then raises the events.
 */
#include "platform/splines/spline_walker.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"

namespace Platform::Splines {
namespace {

// Frame times do not add up to round numbers exactly (the engine's clock counts whole microseconds); a
// walk within this many seconds of an end has reached it.
constexpr double EPSILON = 1e-4;
// However short the path and long the frame, one frame raises the event at most this often.
constexpr int MAX_COMPLETIONS_PER_FRAME = 100;

}  // namespace

// A non-finite value is ignored, as clamping would let NaN through into t_. Without a usable
// spline the value is still kept and takes effect in the first Walk that has one. No event is
// raised, even at 1.
void SplineWalker::SetNormalizedT(float t) {
    if (!std::isfinite(t)) {
        return;
    }
    t_ = std::clamp(static_cast<double>(t), 0.0, 1.0);
    if (const SplinePath* spline = spline_.Get(); spline != nullptr && spline->IsUsable()) {
        Place(*spline);
    }
}

void SplineWalker::Restart() {
    t_ = 0;
    forward_ = true;
    walking_ = true;
    if (const SplinePath* spline = spline_.Get(); spline != nullptr && spline->IsUsable()) {
        Place(*spline);
    }
}

std::shared_ptr<PathCompletedEvent> SplineWalker::PathCompleted() {
    // Shares ownership of the walker while pointing at its member, so whoever holds the event
    // keeps the walker alive. The walker must itself be owned by a shared_ptr, or shared_from_this
    // throws.
    return {shared_from_this(), &onPathCompleted_};
}

bool SplineWalker::Usable(const SplinePath* spline) {
    if (spline != nullptr && spline->IsUsable()) {
        // A usable spline rearms the warning, so losing it later is logged again.
        warned_ = false;
        return true;
    }
    if (!warned_) {
        warned_ = true;
        const GameObject* go = GetGameObject();
        Debug::LogWarning(fmt::format("{} on {}: {}; it stays where it is", GetTypeInfo().fullName,
                                      go != nullptr ? go->Path() : std::string("?"),
                                      spline == nullptr ? "no spline to walk" : "its spline has no length"));
    }
    return false;
}

void SplineWalker::Walk(double seconds) {
    const SplinePath* spline = spline_.Get();
    if (!Usable(spline)) {
        return;
    }
    int completions = 0;
    if (walking_ && std::isfinite(seconds) && seconds > 0) {
        double step = StepOf(*spline, seconds);
        if (std::isnan(step) || step < 0) {
            step = 0;
        }
        // EPSILON is in seconds, so it is scaled by the rate of t: at 0.2 per second the tolerance
        // is 0.00002. An infinite step would make it infinite too, hence the 0.
        const double tolerance = std::isfinite(step) ? EPSILON * step / seconds : 0.0;
        // Each pass either spends the rest of the step or reaches one end. From 0.9 with a step of
        // 0.3, Loop restarts at 0 and ends at 0.2, while PingPong turns at 1 and ends at 0.8, each
        // with one completion. The cap ends the loop for an infinite step.
        while (step > 0 && walking_ && completions < MAX_COMPLETIONS_PER_FRAME) {
            const double room = forward_ ? 1 - t_ : t_;
            if (step < room - tolerance) {
                t_ += forward_ ? step : -step;
                break;
            }
            step = std::max(0.0, step - room);
            ++completions;
            switch (travelMode_) {
                case TravelMode::Once:
                    t_ = forward_ ? 1 : 0;
                    walking_ = false;
                    break;
                case TravelMode::Loop:
                    t_ = forward_ ? 0 : 1;
                    break;
                case TravelMode::PingPong:
                    t_ = forward_ ? 1 : 0;
                    forward_ = !forward_;
                    break;
            }
        }
    }
    // Also runs when the walker is stopped, so it follows a spline that changes shape. Placing
    // before the events lets handlers see the object at its new position, and a Restart from a
    // handler is not overwritten.
    Place(*spline);
    for (int i = 0; i < completions; ++i) {
        onPathCompleted_.Invoke();
    }
}

void SplineWalker::Place(const SplinePath& spline) {
    Transform* own = GetGameObject() != nullptr ? GetGameObject()->GetTransform() : nullptr;
    if (own == nullptr) {
        return;
    }
    const auto t = static_cast<float>(t_);
    own->SetPosition(spline.GetPoint(t));
    if (lookAt_ == LookAtMode::None) {
        return;
    }
    // Reversed when going backward, so that the object faces the way it travels.
    const Vector3 tangent = spline.GetTangent(t) * (forward_ ? 1.0f : -1.0f);
    if (tangent.SqrMagnitude() <= 0) {
        return;
    }
    if (lookAt_ == LookAtMode::Forward2D) {
        // A tangent of (0, 1) gives 90 degrees, which turns the x axis upwards.
        own->SetRotation(Quaternion::Euler(0, 0, std::atan2(tangent.y, tangent.x) * Mathf::RAD2DEG));
    } else {
        own->SetRotation(Quaternion::LookRotation(tangent));
    }
}

void SplineWalker::Update() {
    if (updateMode_ == UpdateMode::Update) {
        Walk(Engine::Current().Time().deltaTime);
    }
}

void SplineWalker::LateUpdate() {
    if (updateMode_ == UpdateMode::LateUpdate) {
        Walk(Engine::Current().Time().deltaTime);
    }
}

}  // namespace Platform::Splines
