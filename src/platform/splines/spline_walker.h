// What the two spline walkers share: a walker moves its object along a spline from `normalizedT` (0 the
// start, 1 the end) every frame while it is enabled and walking, travels once, in loops or back and forth,
// may turn along the path, and raises its path-completed event on the frame it reaches an end (exactly:
// a walk that adds up to within a tenth of a millisecond of the end has reached it). Travelling once, it
// stops there (IsWalking turns false) and raises the event once. A walker without a usable spline stays put
// and says so once in the log. How far a frame takes it is its subclass's. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/splines/path_completed_event.h"
#include "platform/splines/spline_enums.h"
#include "platform/splines/spline_path.h"

namespace Platform::Splines {

class SplineWalker : public MonoBehaviour {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    SplinePath* Spline() const { return spline_.Get(); }
    void SetSpline(SplinePath* spline) { spline_.Reset(spline); }
    TravelMode GetTravelMode() const { return travelMode_; }
    void SetTravelMode(TravelMode mode) { travelMode_ = mode; }
    LookAtMode GetLookAt() const { return lookAt_; }
    void SetLookAt(LookAtMode mode) { lookAt_ = mode; }
    UpdateMode GetUpdateMode() const { return updateMode_; }
    void SetUpdateMode(UpdateMode mode) { updateMode_ = mode; }
    float NormalizedT() const { return static_cast<float>(t_); }
    // Moves the walker there at once (clamped to 0..1).
    void SetNormalizedT(float t);
    bool IsGoingForward() const { return forward_; }
    void SetIsGoingForward(bool forward) { forward_ = forward; }
    bool IsWalking() const { return walking_; }
    void SetIsWalking(bool walking) { walking_ = walking; }

    // Back to the start, going forward and walking.
    void Restart();
    // Walks `seconds` now, as a frame would.
    void Walk(double seconds);

    PathCompletedEvent& OnPathCompleted() { return onPathCompleted_; }
    std::shared_ptr<PathCompletedEvent> PathCompleted();

    void Update() override;
    void LateUpdate() override;

  protected:
    // The change of normalized t that `seconds` of walking make on `spline` (positive).
    virtual double StepOf(const SplinePath& spline, double seconds) const = 0;

  private:
    void Place(const SplinePath& spline);
    bool Usable(const SplinePath* spline);

    Ref<SplinePath> spline_;
    TravelMode travelMode_ = TravelMode::Once;
    LookAtMode lookAt_ = LookAtMode::None;
    UpdateMode updateMode_ = UpdateMode::Update;
    double t_ = 0;
    bool forward_ = true;
    bool walking_ = true;
    bool warned_ = false;
    PathCompletedEvent onPathCompleted_;
};

}  // namespace Platform::Splines
