/*
 * Merges two surface values into one by first choosing a single mode through Priority and then
 * applying it to both values. A mode outside the enumeration ranks with Average and is averaged.
 */
#include "platform/physics3d/physic_material_combine.h"

#include <algorithm>

#include "platform/engine/type_builder.h"

namespace Platform {
namespace {

int Priority(PhysicMaterialCombine mode) {
    switch (mode) {
        case PhysicMaterialCombine::Average:
            return 0;
        case PhysicMaterialCombine::Minimum:
            return 1;
        case PhysicMaterialCombine::Multiply:
            return 2;
        case PhysicMaterialCombine::Maximum:
            return 3;
    }
    return 0;
}

}  // namespace

float CombineMaterialValues(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB) {
    // The ranking differs from the enum's numbers, where Minimum is above Multiply, so the modes
    // must not be compared directly. For 0.5 under Minimum and 0.4 under Multiply, Multiply wins
    // and gives 0.2.
    const PhysicMaterialCombine mode = Priority(modeA) >= Priority(modeB) ? modeA : modeB;
    switch (mode) {
        case PhysicMaterialCombine::Average:
            return (a + b) * 0.5f;
        case PhysicMaterialCombine::Multiply:
            return a * b;
        case PhysicMaterialCombine::Minimum:
            return std::min(a, b);
        case PhysicMaterialCombine::Maximum:
            return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

const TypeInfo& DescribeType(std::type_identity<PhysicMaterialCombine>) {
    static const TypeInfo type = DescribeEnum<PhysicMaterialCombine>(
        "Engine.PhysicMaterialCombine", {{"Average", 0}, {"Multiply", 1}, {"Minimum", 2}, {"Maximum", 3}});
    return type;
}

}  // namespace Platform
