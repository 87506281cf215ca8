// A running engine for physics scenes: one frame is exactly one physics step, objects are placed before
// their colliders join, and a receiver logs every physics message with the frame it came in.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/physics3d/box_collider.h"
#include "platform/physics3d/collision.h"
#include "platform/physics3d/physics_message_receiver.h"
#include "platform/physics3d/rigidbody.h"
#include "platform/physics3d/sphere_collider.h"
#include "support/engine_fixture.h"

namespace PhysicsTests {

// Every message its object receives, in order: "<frame> <message> <other object or null>".
class MessageLog : public Platform::MonoBehaviour, public Platform::PhysicsMessageReceiver {
  public:
    void OnCollisionEnter(const std::shared_ptr<Platform::Collision>& c) override {
        Note("CollisionEnter", c);
    }
    void OnCollisionStay(const std::shared_ptr<Platform::Collision>& c) override { Note("CollisionStay", c); }
    void OnCollisionExit(const std::shared_ptr<Platform::Collision>& c) override { Note("CollisionExit", c); }
    void OnTriggerEnter(Platform::Collider* other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(Platform::Collider* other) override { Note("TriggerStay", other); }
    void OnTriggerExit(Platform::Collider* other) override { Note("TriggerExit", other); }

    std::vector<std::string> lines;
    std::vector<std::shared_ptr<Platform::Collision>> collisions;
    // Runs after each message is noted.
    std::function<void()> then;

  private:
    void Note(const char* message, const std::shared_ptr<Platform::Collision>& collision);
    void Note(const char* message, const Platform::Collider* other);
};

class PhysicsTest : public TestSupport::EngineTest {
  protected:
    static constexpr double STEP = 0.02;  // the engine's fixed step

    // Frames of one fixed step each, so one physics step each.
    void Steps(int count) { engine->StepFrames(count, STEP); }

    static Platform::GameObject* Make(const std::string& name, Platform::Vector3 position,
                                      Platform::GameObject* parent = nullptr);
    // A static box, 20 by 20 and 1 thick, whose top face lies at y = 0.
    static Platform::BoxCollider* Ground();
    // A dynamic ball of `radius` (mass 1) at `position`.
    static Platform::Rigidbody* Ball(const std::string& name, Platform::Vector3 position,
                                     float radius = 0.5f);
    static Platform::Vector3 PositionOf(const Platform::Component& component) {
        return component.GetGameObject()->GetTransform()->Position();
    }
};

}  // namespace PhysicsTests
