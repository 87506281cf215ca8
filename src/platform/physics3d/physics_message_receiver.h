// What a component implements to receive the 3D physics messages of its scene object. After every
// physics step each touching pair of colliders sends exactly one message per side: Enter in the step the
// contact (or trigger overlap) begins, Stay in each later step it lasts, Exit in the step it ends (also
// when the other collider was disabled or destroyed; then `other` may be null). A side's messages go to
// the enabled receivers on its collider's object and, when different, on its rigid body's object. Stay
// is skipped while every rigid body of the pair sleeps. While no receiver exists anywhere, contacts are not
// tracked, so the first receiver made hears of a lasting contact as just begun. Main thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace Platform {

class Collider;
class Collision;

class PhysicsMessageReceiver {
  public:
    PhysicsMessageReceiver() { live_.fetch_add(1, std::memory_order_relaxed); }
    PhysicsMessageReceiver(const PhysicsMessageReceiver&) : PhysicsMessageReceiver() {}
    PhysicsMessageReceiver& operator=(const PhysicsMessageReceiver&) = default;
    virtual ~PhysicsMessageReceiver() { live_.fetch_sub(1, std::memory_order_relaxed); }

    // How many receivers exist: with none, a step tracks no contacts (physics_world.h).
    static size_t LiveCount() { return live_.load(std::memory_order_relaxed); }

    virtual void OnCollisionEnter(const std::shared_ptr<Collision>& /*collision*/) {}
    virtual void OnCollisionStay(const std::shared_ptr<Collision>& /*collision*/) {}
    virtual void OnCollisionExit(const std::shared_ptr<Collision>& /*collision*/) {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}

  private:
    static inline std::atomic<size_t> live_{0};
};

}  // namespace Platform
