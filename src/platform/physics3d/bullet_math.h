// Conversions between the engine's vectors and rotations and Bullet's. Both use the same component order
// and rotation algebra, so the conversions copy components. Internal to the 3D physics.
#pragma once

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace Platform::BulletMath {

inline btVector3 ToBullet(Vector3 v) {
    return {v.x, v.y, v.z};
}

inline btQuaternion ToBullet(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}

inline btTransform ToBullet(Vector3 position, Quaternion rotation) {
    return btTransform(ToBullet(rotation), ToBullet(position));
}

inline Vector3 FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

inline Quaternion FromBullet(const btQuaternion& q) {
    return Quaternion{q.x(), q.y(), q.z(), q.w()}.Normalized();
}

}  // namespace Platform::BulletMath
