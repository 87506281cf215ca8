// Relays the 3D trigger messages of its scene object to actions that scripts assign
// ("ActionTriggerTrigger"): OnEnter, OnStay and OnExit, each called with the other collider (null on an
// exit after the other one was destroyed), when set. The relay of an object is found or added with Get.
#pragma once

#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/physics3d/collider.h"
#include "platform/physics3d/physics_message_receiver.h"

class ActionTriggerTrigger : public Platform::MonoBehaviour, public Platform::PhysicsMessageReceiver {
  public:
    using Action = std::function<void(Platform::Ref<Platform::Collider>)>;

    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    // The relay already on the object (of the component), or a new one; null for no object.
    static ActionTriggerTrigger* Get(Platform::GameObject* go);
    static ActionTriggerTrigger* Get(const Platform::Component* component);

    void OnTriggerEnter(Platform::Collider* other) override;
    void OnTriggerStay(Platform::Collider* other) override;
    void OnTriggerExit(Platform::Collider* other) override;

    Action OnEnter;
    Action OnExit;
    Action OnStay;
};
