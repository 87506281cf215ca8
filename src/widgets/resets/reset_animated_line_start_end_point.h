// Re-aims the lightning line among its children ("Zub.UI.ResetAnimatedLineStartEndPoint"):
// ResetStartEndPoint moves the line's ends at once and, `delayToNotifyArrived` seconds later (on the
// engine's scaled clock), raises onPathCompleted, as a path walked to its end would. Hiding the object drops
// every listener of that event. Main thread only.
#pragma once

#include <memory>

#include "platform/effects/lightning_line.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/vector3.h"
#include "platform/splines/path_completed_event.h"

namespace Zub::UI {

class ResetAnimatedLineStartEndPoint : public Platform::MonoBehaviour {
  public:
    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    void ResetStartEndPoint(Platform::Vector3 start, Platform::Vector3 end);

    Platform::Splines::PathCompletedEvent& OnPathCompleted() { return onPathCompleted_; }
    std::shared_ptr<Platform::Splines::PathCompletedEvent> PathCompleted();
    Platform::Effects::LightningLine* Line() const { return line_.Get(); }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    Platform::Vector3 StartPoint;
    Platform::Vector3 EndPoint;
    bool inited = false;
    float delayToNotifyArrived = 0.1f;
    float delayStamp = 0;

  private:
    Platform::Ref<Platform::Effects::LightningLine> line_;
    Platform::Splines::PathCompletedEvent onPathCompleted_;
};

}  // namespace Zub::UI
