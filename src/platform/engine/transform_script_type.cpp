// The script description of Transform ("Engine.Transform"). Vectors and rotations cross as copies, so a
// script changes a position by assigning a whole new one (`t.position = v`), never by editing `t.position.x`.
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_builder.h"
#include "platform/tween/tween_shortcuts.h"

namespace Platform {
namespace {

// "<object name> (Engine.Transform)", as the engine writes its components.
std::string TransformText(const Transform& t) {
    // The object's name comes first; a transform that has no scene object shows its own name
    // instead.
    const GameObject* go = t.GetGameObject();
    return fmt::format("{} ({})", go != nullptr ? go->Name() : t.Name(), Transform::StaticType().fullName);
}

}  // namespace

// The description is built on the first call and kept in a function-local static, so later calls
// return the same object at the same address. Its properties and methods that mention
// Ref<Transform> store a function that looks the type up later; calling StaticType while this
// static is still being initialised would re-enter it.
const TypeInfo& Transform::StaticType() {
    using T = Transform;
    // Member pointers are enough where the C++ types convert as they are. Lambdas step in where a
    // raw Transform* has to be wrapped in a Ref, or a Ref unwrapped. A property given without a
    // setter, such as lossyScale, is read-only to scripts. Defaults applies to the method
    // described just before it, so the two calls must stay together.
    static const TypeInfo type =
        TypeBuilder<T>("Engine.Transform")
            .Base<Component>()
            // The tween shortcuts of transforms, as methods: transform:TweenLocalMoveX(5, 1).
            .Extension<Motion::TweenShortcuts>()
            .Property("position", &T::Position, &T::SetPosition)
            .Property("localPosition", &T::LocalPosition, &T::SetLocalPosition)
            .Property("rotation", &T::Rotation, &T::SetRotation)
            .Property("localRotation", &T::LocalRotation, &T::SetLocalRotation)
            .Property("eulerAngles", &T::EulerAngles, &T::SetEulerAngles)
            .Property("localEulerAngles", &T::LocalEulerAngles, &T::SetLocalEulerAngles)
            .Property("localScale", &T::LocalScale, &T::SetLocalScale)
            .Property("lossyScale", &T::LossyScale)
            // Assigning a parent keeps the world placement, as SetParent(p) does.
            .Property(
                "parent", [](const T& t) { return Ref<T>(t.Parent()); },
                [](T& t, Ref<T> parent) { t.SetParent(parent.Get()); })
            .Property("root", [](const T& t) { return Ref<T>(t.Root()); })
            .Property("childCount", &T::ChildCount)
            .Method("SetParent",
                    [](T& t, Ref<T> parent, bool worldPositionStays) {
                        // The default below fills this last parameter, so a script calling
                        // SetParent(p) keeps the world placement.
                        t.SetParent(parent.Get(), worldPositionStays);
                    })
            .Defaults({true})
            .Method("GetChild", [](const T& t, int index) { return Ref<T>(t.GetChild(index)); })
            .Method("Find", [](const T& t, std::string path) { return Ref<T>(t.Find(path)); })
            .Method("IsChildOf", [](const T& t, Ref<T> parent) { return t.IsChildOf(parent.Get()); })
            .Method("GetSiblingIndex", &T::GetSiblingIndex)
            .Method("SetSiblingIndex", &T::SetSiblingIndex)
            .Method("SetAsFirstSibling", &T::SetAsFirstSibling)
            .Method("SetAsLastSibling", &T::SetAsLastSibling)
            .Method("TransformPoint", &T::TransformPoint)
            .Method("InverseTransformPoint", &T::InverseTransformPoint)
            .Method("TransformDirection", &T::TransformDirection)
            .Method("InverseTransformDirection", &T::InverseTransformDirection)
            .Method("Translate", &T::Translate)
            .Defaults({false})
            .Method("Rotate", &T::Rotate)
            .Defaults({false})
            .ToString(&TransformText)
            .Build();
    return type;
}

// Virtual, so a caller holding only a base pointer gets the description of the actual class; a
// subtype with its own description has to override it.
const TypeInfo& Transform::GetTypeInfo() const {
    return StaticType();
}

}  // namespace Platform
