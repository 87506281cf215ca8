// The script description of Rigidbody ("Engine.Rigidbody"). Its settings are stored in scene files too.
#include "platform/engine/type_builder.h"
#include "platform/physics3d/rigidbody.h"

namespace Platform {
namespace {

// Default arguments are not part of a member function's type, so the header's default mode has to
// be given again, as an integer, for each method below.
constexpr int64_t FORCE = static_cast<int64_t>(ForceMode::Force);

}  // namespace

// Built once, on the first call. The settings are serialized properties, stored with the scene;
// velocities and pose are plain properties, open to scripts but not stored. Both kinds go through
// the C++ setters, so a loaded mass of 0 is refused just as one set by a script is.
const TypeInfo& Rigidbody::StaticType() {
    using R = Rigidbody;
    // Each Defaults belongs to the Method before it and fills the last parameter, the mode; keep
    // the pairs together when adding or moving a method.
    static const TypeInfo type =
        TypeBuilder<R>("Engine.Rigidbody")
            .Base<Component>()
            .Creatable()
            .SerializedProperty("mass", &R::Mass, &R::SetMass)
            .SerializedProperty("drag", &R::Drag, &R::SetDrag)
            .SerializedProperty("angularDrag", &R::AngularDrag, &R::SetAngularDrag)
            .SerializedProperty("maxAngularVelocity", &R::MaxAngularVelocity, &R::SetMaxAngularVelocity)
            .SerializedProperty("useGravity", &R::UseGravity, &R::SetUseGravity)
            .SerializedProperty("isKinematic", &R::IsKinematic, &R::SetIsKinematic)
            .SerializedProperty("freezeRotation", &R::FreezeRotation, &R::SetFreezeRotation)
            .Property("velocity", &R::Velocity, &R::SetVelocity)
            .Property("angularVelocity", &R::AngularVelocity, &R::SetAngularVelocity)
            .Property("position", &R::Position, &R::SetPosition)
            .Property("rotation", &R::Rotation, &R::SetRotation)
            .Method("AddForce", &R::AddForce)
            .Defaults({FORCE})
            .Method("AddForce",
                    [](R& r, float x, float y, float z, ForceMode mode) {
                        // Packs the three floats into a vector and calls the same AddForce, so
                        // both overloads share its checks.
                        r.AddForce({x, y, z}, mode);
                    })
            .Defaults({FORCE})
            .Method("AddRelativeForce", &R::AddRelativeForce)
            .Defaults({FORCE})
            .Method("AddTorque", &R::AddTorque)
            .Defaults({FORCE})
            .Method("AddRelativeTorque", &R::AddRelativeTorque)
            .Defaults({FORCE})
            .Method("AddForceAtPosition", &R::AddForceAtPosition)
            .Defaults({FORCE})
            .Method("MovePosition", &R::MovePosition)
            .Method("MoveRotation", &R::MoveRotation)
            .Method("IsSleeping", &R::IsSleeping)
            .Method("Sleep", &R::Sleep)
            .Method("WakeUp", &R::WakeUp)
            .Build();
    return type;
}

// Virtual, so a body held through a base reference still reports this description.
const TypeInfo& Rigidbody::GetTypeInfo() const {
    return StaticType();
}

}  // namespace Platform
