// How the friction or bounciness of two touching colliders' materials combine
// ("Engine.PhysicMaterialCombine"). When the two materials ask for different modes, the one of higher
// priority wins: Average < Minimum < Multiply < Maximum.
#pragma once

#include <type_traits>

namespace Platform {

class TypeInfo;

enum class PhysicMaterialCombine : int { Average = 0, Multiply = 1, Minimum = 2, Maximum = 3 };

// The value of two materials' values `a` and `b` under their modes.
float CombineMaterialValues(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);

const TypeInfo& DescribeType(std::type_identity<PhysicMaterialCombine>);

}  // namespace Platform
