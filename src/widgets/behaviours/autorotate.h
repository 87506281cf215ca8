// Spins its object at a constant speed ("Autorotate"): each frame it turns by rotationSpeed (degrees per
// second about x, y and z) times the frame's time, about the object's own axes, reading and writing the
// local rotation with localSpace and the world rotation otherwise. A speed that is not a finite number
// leaves the object as it is. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/transform.h"
#include "platform/math/vector3.h"

class Autorotate : public Platform::MonoBehaviour {
  public:
    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    // The object's transform, taken when the component was added.
    Platform::Transform* Trans() const { return trans; }

    void Awake() override;
    void Update() override;

    Platform::Vector3 rotationSpeed;
    bool localSpace = false;

  private:
    Platform::Transform* trans = nullptr;
};
