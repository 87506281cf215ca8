// Relays the 3D contact messages of its scene object to actions that scripts assign
// ("ActionCollisionTrigger"): OnEnter, OnStay and OnExit, each called with the collision, when set. The
// relay of an object is found or added with Get.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/component.h"
#include "platform/physics3d/collision.h"
#include "platform/physics3d/physics_message_receiver.h"

class ActionCollisionTrigger : public Platform::MonoBehaviour, public Platform::PhysicsMessageReceiver {
  public:
    using Action = std::function<void(std::shared_ptr<Platform::Collision>)>;

    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    // The relay already on the object (of the component), or a new one; null for no object.
    static ActionCollisionTrigger* Get(Platform::GameObject* go);
    static ActionCollisionTrigger* Get(const Platform::Component* component);

    void OnCollisionEnter(const std::shared_ptr<Platform::Collision>& collision) override;
    void OnCollisionStay(const std::shared_ptr<Platform::Collision>& collision) override;
    void OnCollisionExit(const std::shared_ptr<Platform::Collision>& collision) override;

    Action OnEnter;
    Action OnExit;
    Action OnStay;
};
