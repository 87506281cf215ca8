/*
 * Passes trigger messages on to script-assigned actions, with the other collider wrapped in a Ref.
 * The three handlers differ only in the field they give to Call, which does the empty check, the
 * wrapping and the exception handling for all of them. Get returns an existing relay before it
 * adds one, so callers can use it repeatedly and share the same actions.
 */
#include "widgets/behaviours/action_trigger_trigger.h"

#include <exception>

#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"

namespace {

// A failing action is logged; the other receivers of the message still get it.
void Call(const ActionTriggerTrigger::Action& action, Platform::Collider* other) {
    if (!action) {
        return;
    }
    try {
        // A null collider is not filtered out: the action still runs, so it has to check the Ref
        // before using it.
        action(Platform::Ref<Platform::Collider>(other));
    } catch (const std::exception& e) {
        Platform::Debug::LogException(e);
    }
}

}  // namespace

ActionTriggerTrigger* ActionTriggerTrigger::Get(Platform::GameObject* go) {
    if (go == nullptr) {
        return nullptr;
    }
    if (auto* relay = go->GetComponent<ActionTriggerTrigger>()) {
        return relay;
    }
    return go->AddComponent<ActionTriggerTrigger>();
}

ActionTriggerTrigger* ActionTriggerTrigger::Get(const Platform::Component* component) {
    // The object found here may be null as well; the GameObject overload turns that into a null
    // result.
    return component != nullptr ? Get(component->GetGameObject()) : nullptr;
}

void ActionTriggerTrigger::OnTriggerEnter(Platform::Collider* other) {
    Call(OnEnter, other);
}

void ActionTriggerTrigger::OnTriggerStay(Platform::Collider* other) {
    Call(OnStay, other);
}

void ActionTriggerTrigger::OnTriggerExit(Platform::Collider* other) {
    Call(OnExit, other);
}

const Platform::TypeInfo& ActionTriggerTrigger::StaticType() {
    using A = ActionTriggerTrigger;
    using Platform::Ref;
    // Scripts reach the three actions as plain fields, so assigning one replaces the action that
    // was there.
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<A>("ActionTriggerTrigger")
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

const Platform::TypeInfo& ActionTriggerTrigger::GetTypeInfo() const {
    return StaticType();
}
