/*
 * Turns a transform a little each frame: Awake caches the transform, and Update scales the speed
 * by the frame time and multiplies the resulting turn onto the current rotation.
 */
#include "widgets/behaviours/autorotate.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/type_builder.h"

using namespace Platform;

void Autorotate::Awake() {
    trans = GetGameObject() != nullptr ? GetGameObject()->GetTransform() : nullptr;
}

void Autorotate::Update() {
    const Vector3 d = rotationSpeed * Time::DeltaTime();
    // The product is tested, so a bad frame time is caught too. A NaN written once would stay,
    // since each frame starts from the rotation the last one stored.
    if (trans == nullptr || !std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.z)) {
        return;
    }
    // At 90 degrees per second about y, a frame of 0.5 s gives a turn of 45 degrees.
    const Quaternion turn = Quaternion::Euler(d);
    if (localSpace) {
        trans->SetLocalRotation(trans->LocalRotation() * turn);
    } else {
        trans->SetRotation(trans->Rotation() * turn);
    }
}

const TypeInfo& Autorotate::StaticType() {
    using A = Autorotate;
    static const TypeInfo type = TypeBuilder<A>("Autorotate")
                                     .Base<MonoBehaviour>()
                                     .Creatable()
                                     .Field("rotationSpeed", &A::rotationSpeed)
                                     .Field("localSpace", &A::localSpace)
                                     .Property("Trans", [](const A& a) { return Ref<Transform>(a.Trans()); })
                                     .Build();
    return type;
}

const TypeInfo& Autorotate::GetTypeInfo() const {
    return StaticType();
}
