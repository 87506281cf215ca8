/*
 * Describes the engine's base classes as TypeInfo objects, so that their properties and methods
 * can be reached by name. Each StaticType builds its class's description on the first call and
 * returns that same one afterwards, while the virtual GetTypeInfo leads from an instance to the
 * description of its class. Component lookups by name and the closed generic GetComponent both end
 * in ComponentNamed, which compares names along the chain of base types. RegisterEngineTypes
 * passes the finished descriptions to the TypeRegistry.
 */
#include "platform/engine/engine_types.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_builder.h"

namespace Platform {
namespace {

// Scripts name a component type by its full name ("Engine.UI.Text") or its short one ("Text"); a base
// type's name finds every component derived from it.
bool HasTypeName(const TypeInfo& type, std::string_view name) {
    // The walk starts at the type itself and follows base until it is null. Asking a MonoBehaviour
    // for "Engine.Behaviour" fails on "Engine.MonoBehaviour", moves on to its base and matches
    // there.
    for (const TypeInfo* t = &type; t != nullptr; t = t->base) {
        if (t->fullName == name || t->Name() == name) {
            return true;
        }
    }
    return false;
}

// Returns the first match in the order of Components(), or null when there is none. A component
// marked destroyed is passed over even while it is still listed.
Component* ComponentNamed(const GameObject& go, std::string_view typeName) {
    for (const auto& component : go.Components()) {
        if (!component->IsDestroyed() && HasTypeName(component->GetTypeInfo(), typeName)) {
            return component.get();
        }
    }
    return nullptr;
}

// Tries the object's own components before its children, depth first. Without includeInactive an
// inactive object ends the search of its whole branch, since nothing below it can be active in the
// hierarchy.
Component* ComponentNamedInChildren(const GameObject& go, std::string_view typeName, bool includeInactive) {
    if (!includeInactive && !go.ActiveInHierarchy()) {
        return nullptr;
    }
    if (Component* own = ComponentNamed(go, typeName)) {
        return own;
    }
    for (const auto& child : go.Children()) {
        if (Component* found = ComponentNamedInChildren(*child, typeName, includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

// GetComponent<T> and AddComponent<T>: T must be a component type.
bool IsComponentTypeArg(GenericArgs typeArgs) {
    // The order of the tests matters: the size is checked before the first element is read, and
    // that element is checked for null before it is dereferenced.
    return typeArgs.size() == 1 && typeArgs[0] != nullptr &&
           typeArgs[0]->IsSameOrSubclassOf(Component::StaticType());
}

// The closed GetComponent<T> is the by-name lookup with T's full name, so it finds T's subclasses too.
template <typename T>
std::shared_ptr<const MethodInfo> ClosedGetComponent(GenericArgs typeArgs) {
    // The closure takes its own copy of the name, so the returned method does not depend on
    // typeArgs after this call.
    const std::string typeName = typeArgs[0]->fullName;
    return TypeBuilder<T>::MethodOf("GetComponent", [typeName](const T& self) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return Ref<Component>(ComponentNamed(self, typeName));
        } else {
            // A component can be without a scene object, as a transform is once ReplaceTransform
            // has cut its link. The lookup then yields a null reference instead of dereferencing
            // null.
            const GameObject* go = self.GetGameObject();
            return Ref<Component>(go != nullptr ? ComponentNamed(*go, typeName) : nullptr);
        }
    });
}

// A type that cannot be created detached (an abstract base) has no AddComponent<T>.
std::shared_ptr<const MethodInfo> ClosedAddComponent(GenericArgs typeArgs) {
    // Reading the first argument unchecked relies on IsComponentTypeArg, which is registered
    // together with this function and demands exactly one non-null component type.
    const TypeInfo* type = typeArgs[0];
    if (!type->createComponent) {
        return nullptr;
    }
    // The closure keeps only the pointer, so the description must live as long as the method.
    // Those built by the StaticType functions here are static and meet that.
    return TypeBuilder<GameObject>::MethodOf(
        "AddComponent", [type](GameObject& go) { return Ref<Component>(go.AddComponent(*type)); });
}

// "<name> (<type>)", the engine's text form of its objects; a component shows its scene object's name.
std::string ObjectText(const Object& object) {
    // The cast gives null for anything that is not a component. A MonoBehaviour on an object named
    // "Player" reads "Player (Engine.MonoBehaviour)"; a component without an owner falls back to
    // its own name.
    const auto* component = dynamic_cast<const Component*>(&object);
    const GameObject* owner = component != nullptr ? component->GetGameObject() : nullptr;
    return fmt::format("{} ({})", owner != nullptr ? owner->Name() : object.Name(),
                       object.GetTypeInfo().fullName);
}

}  // namespace

// The static methods take a Ref<Object> and pass on the raw pointer from Get(), which is what the
// native functions accept. ObjectText serves both as the callable ToString method and as the
// type's text form.
const TypeInfo& Object::StaticType() {
    static const TypeInfo type =
        TypeBuilder<Object>("Engine.Object")
            .Property("name", &Object::Name, &Object::SetName)
            .Method("GetInstanceID", &Object::InstanceId)
            .Method("ToString", &ObjectText)
            .StaticMethod("Destroy", [](Ref<Object> object) { Object::Destroy(object.Get()); })
            .StaticMethod("DestroyImmediate",
                          [](Ref<Object> object) { Object::DestroyImmediate(object.Get()); })
            .StaticMethod("DontDestroyOnLoad",
                          [](Ref<Object> object) { Object::DontDestroyOnLoad(object.Get()); })
            .ToString(&ObjectText)
            .Build();
    return type;
}

// Defaults follows the member it belongs to, so the order of the chain counts: the first supplies
// the constructor's name, the second makes includeInactive false for GetComponentInChildren.
const TypeInfo& GameObject::StaticType() {
    static const TypeInfo type =
        TypeBuilder<GameObject>("Engine.GameObject")
            .Base<Object>()
            .Property("activeSelf", &GameObject::ActiveSelf, &GameObject::SetActive)
            .Property("activeInHierarchy", &GameObject::ActiveInHierarchy)
            .Property("layer", &GameObject::Layer, &GameObject::SetLayer)
            .Property("transform", [](const GameObject& go) { return Ref<Transform>(go.GetTransform()); })
            .Constructor([](std::string name) { return Ref<GameObject>(GameObject::Create(name)); })
            .Defaults({std::string("New Game Object")})
            .Method("SetActive", &GameObject::SetActive)
            .StaticMethod(
                "Find", [](std::string nameOrPath) { return Ref<GameObject>(GameObject::Find(nameOrPath)); })
            .Method("GetComponent",
                    [](const GameObject& go, std::string typeName) {
                        return Ref<Component>(ComponentNamed(go, typeName));
                    })
            .GenericMethod("GetComponent", 1, &IsComponentTypeArg, &ClosedGetComponent<GameObject>)
            .GenericMethod("AddComponent", 1, &IsComponentTypeArg, &ClosedAddComponent)
            .Method("GetComponentInChildren",
                    [](const GameObject& go, std::string typeName, bool includeInactive) {
                        return Ref<Component>(ComponentNamedInChildren(go, typeName, includeInactive));
                    })
            .Defaults({false})
            .ToString(&ObjectText)
            .Build();
    return type;
}

const TypeInfo& Component::StaticType() {
    // A component goes by the name of its scene object, as the engine's components do.
    static const TypeInfo type =
        TypeBuilder<Component>("Engine.Component")
            .Base<Object>()
            .Property(
                "name",
                [](const Component& c) { return c.GetGameObject() ? c.GetGameObject()->Name() : c.Name(); },
                [](Component& c, std::string name) {
                    // Renaming through a component renames its scene object, so its sibling
                    // components show the new name too. The return is needed because the name has
                    // been moved from by then.
                    if (GameObject* go = c.GetGameObject()) {
                        go->SetName(std::move(name));
                        return;
                    }
                    c.SetName(std::move(name));
                })
            .Property("gameObject", [](const Component& c) { return Ref<GameObject>(c.GetGameObject()); })
            .Property("transform",
                      [](const Component& c) {
                          const GameObject* go = c.GetGameObject();
                          return Ref<Transform>(go != nullptr ? go->GetTransform() : nullptr);
                      })
            .Method("GetComponent",
                    [](const Component& c, std::string typeName) {
                        GameObject* go = c.GetGameObject();
                        return Ref<Component>(go != nullptr ? ComponentNamed(*go, typeName) : nullptr);
                    })
            .GenericMethod("GetComponent", 1, &IsComponentTypeArg, &ClosedGetComponent<Component>)
            .ToString(&ObjectText)
            .Build();
    return type;
}

// isActiveAndEnabled is given a getter alone, as it follows from other state; enabled is the part
// that can be set.
const TypeInfo& Behaviour::StaticType() {
    static const TypeInfo type = TypeBuilder<Behaviour>("Engine.Behaviour")
                                     .Base<Component>()
                                     .Property("enabled", &Behaviour::Enabled, &Behaviour::SetEnabled)
                                     .Property("isActiveAndEnabled", &Behaviour::IsActiveAndEnabled)
                                     .ToString(&ObjectText)
                                     .Build();
    return type;
}

// Adds no members of its own. Its use is the link to Behaviour, through which a lookup for a base
// type's name reaches script components.
const TypeInfo& MonoBehaviour::StaticType() {
    static const TypeInfo type =
        TypeBuilder<MonoBehaviour>("Engine.MonoBehaviour").Base<Behaviour>().ToString(&ObjectText).Build();
    return type;
}

// StaticType is not virtual, so each class overrides GetTypeInfo to name its own. A subclass
// without an override would report its parent's type, and lookups by its own name would miss it.
const TypeInfo& Object::GetTypeInfo() const {
    return StaticType();
}
const TypeInfo& GameObject::GetTypeInfo() const {
    return StaticType();
}
const TypeInfo& Component::GetTypeInfo() const {
    return StaticType();
}
const TypeInfo& Behaviour::GetTypeInfo() const {
    return StaticType();
}
const TypeInfo& MonoBehaviour::GetTypeInfo() const {
    return StaticType();
}

// Calling StaticType here also builds the descriptions that have not been used yet. Base types
// come before the types derived from them.
void RegisterEngineTypes() {
    TypeRegistry::Register(Object::StaticType());
    TypeRegistry::Register(GameObject::StaticType());
    TypeRegistry::Register(Component::StaticType());
    TypeRegistry::Register(Behaviour::StaticType());
    TypeRegistry::Register(MonoBehaviour::StaticType());
}

}  // namespace Platform
