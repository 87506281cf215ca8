#include "platform/engine/engine_types.h"

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"

namespace Platform {

const TypeInfo& Object::StaticType() {
    static const TypeInfo type =
        TypeBuilder<Object>("Engine.Object").Property("name", &Object::Name, &Object::SetName).Build();
    return type;
}

const TypeInfo& GameObject::StaticType() {
    static const TypeInfo type = TypeBuilder<GameObject>("Engine.GameObject")
                                     .Base<Object>()
                                     .Property("activeSelf", &GameObject::ActiveSelf, &GameObject::SetActive)
                                     .Property("activeInHierarchy", &GameObject::ActiveInHierarchy)
                                     .Build();
    return type;
}

const TypeInfo& Component::StaticType() {
    static const TypeInfo type = TypeBuilder<Component>("Engine.Component").Base<Object>().Build();
    return type;
}

const TypeInfo& Behaviour::StaticType() {
    static const TypeInfo type = TypeBuilder<Behaviour>("Engine.Behaviour")
                                     .Base<Component>()
                                     .Property("enabled", &Behaviour::Enabled, &Behaviour::SetEnabled)
                                     .Build();
    return type;
}

const TypeInfo& MonoBehaviour::StaticType() {
    static const TypeInfo type = TypeBuilder<MonoBehaviour>("Engine.MonoBehaviour").Base<Behaviour>().Build();
    return type;
}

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

void RegisterEngineTypes() {
    TypeRegistry::Register(Object::StaticType());
    TypeRegistry::Register(GameObject::StaticType());
    TypeRegistry::Register(Component::StaticType());
    TypeRegistry::Register(Behaviour::StaticType());
    TypeRegistry::Register(MonoBehaviour::StaticType());
}

}  // namespace Platform
