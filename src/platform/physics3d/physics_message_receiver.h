// What a component implements to receive the 3D physics messages of its scene object. After every
// physics step each touching pair of colliders sends exactly one message per side: Enter in the step the
// contact (or trigger overlap) begins, Stay in each later step it lasts, Exit in the step it ends (also
// when the other collider was disabled or destroyed; then `other` may be null). A side's messages go to
// the enabled receivers on its collider's object and, when different, on its rigid body's object. Stay
// is skipped while every rigid body of the pair sleeps. Main thread.
#pragma once

#include <memory>

namespace Platform {

class Collider;
class Collision;

class PhysicsMessageReceiver {
  public:
    virtual ~PhysicsMessageReceiver() = default;

    virtual void OnCollisionEnter(const std::shared_ptr<Collision>& /*collision*/) {}
    virtual void OnCollisionStay(const std::shared_ptr<Collision>& /*collision*/) {}
    virtual void OnCollisionExit(const std::shared_ptr<Collision>& /*collision*/) {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
};

}  // namespace Platform
