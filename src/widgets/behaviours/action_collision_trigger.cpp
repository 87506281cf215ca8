/*
 * Passes collision messages on to script-assigned actions and lets scripts look the relay up. Each
 * message handler hands its matching field to Call, which skips an unset action and keeps a
 * failing one from throwing into the sender. Both Get overloads end in the GameObject one, which
 * searches before it adds, so repeated calls do not pile up relays.
 */
#include "widgets/behaviours/action_collision_trigger.h"

#include <exception>

#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"

namespace {

// A failing action is logged; the other receivers of the message still get it.
void Call(const ActionCollisionTrigger::Action& action,
          const std::shared_ptr<Platform::Collision>& collision) {
    // Invoking an empty std::function throws std::bad_function_call, which would be logged as an
    // error on each message nobody listens to.
    if (!action) {
        return;
    }
    try {
        action(collision);
    } catch (const std::exception& e) {
        Platform::Debug::LogException(e);
    }
}

}  // namespace

ActionCollisionTrigger* ActionCollisionTrigger::Get(Platform::GameObject* go) {
    if (go == nullptr) {
        return nullptr;
    }
    if (auto* relay = go->GetComponent<ActionCollisionTrigger>()) {
        return relay;
    }
    return go->AddComponent<ActionCollisionTrigger>();
}

ActionCollisionTrigger* ActionCollisionTrigger::Get(const Platform::Component* component) {
    // A component without an object also ends in null, because the other overload checks for it.
    return component != nullptr ? Get(component->GetGameObject()) : nullptr;
}

void ActionCollisionTrigger::OnCollisionEnter(const std::shared_ptr<Platform::Collision>& collision) {
    Call(OnEnter, collision);
}

void ActionCollisionTrigger::OnCollisionStay(const std::shared_ptr<Platform::Collision>& collision) {
    Call(OnStay, collision);
}

void ActionCollisionTrigger::OnCollisionExit(const std::shared_ptr<Platform::Collision>& collision) {
    Call(OnExit, collision);
}

const Platform::TypeInfo& ActionCollisionTrigger::StaticType() {
    using A = ActionCollisionTrigger;
    using Platform::Ref;
    // Both script overloads are called "Get" and differ only in the Ref they take; c.Get() and
    // go.Get() then select the C++ overload by pointer type.
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<A>("ActionCollisionTrigger")
            .Base<Platform::MonoBehaviour>()
            .Creatable()
            .ScriptField("OnEnter", &A::OnEnter)
            .ScriptField("OnExit", &A::OnExit)
            .ScriptField("OnStay", &A::OnStay)
            .StaticMethod("Get", [](Ref<Platform::Component> c) { return Ref<A>(Get(c.Get())); })
            .StaticMethod("Get", [](Ref<Platform::GameObject> go) { return Ref<A>(Get(go.Get())); })
            .Build();
    return type;
}

const Platform::TypeInfo& ActionCollisionTrigger::GetTypeInfo() const {
    return StaticType();
}
