// How Rigidbody.AddForce and its kin apply a vector, with the engine's numeric values ("Engine.ForceMode"):
// a force or an acceleration acts over the next physics step (the first through the mass, the second
// without it); an impulse or a velocity change acts at once (again through the mass, or without it).
#pragma once

#include <type_traits>

namespace Platform {

class TypeInfo;

enum class ForceMode : int { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

const TypeInfo& DescribeType(std::type_identity<ForceMode>);

}  // namespace Platform
