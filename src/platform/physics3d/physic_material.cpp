/*
 * Stores the friction and bounciness of a surface and works out the single value that applies
 * between two of them. Float setters pass through Accept, then clamp, then raise the shared
 * revision counter, so a refused value changes nothing and leaves the counter alone. The combining
 * functions replace a null material with Default() and hand both values and modes to
 * CombineMaterialValues.
 */
#include "platform/physics3d/physic_material.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/type_builder.h"

namespace Platform {

bool PhysicMaterial::Accept(float value, const char* what) const {
    // Infinities are refused as well as NaN. The check has to come before the clamping in the
    // setters, because std::max and std::clamp would pass a NaN first argument straight through.
    if (std::isfinite(value)) {
        return true;
    }
    Debug::LogWarning(fmt::format("PhysicMaterial '{}': {} must be a finite number, got {}; kept {}", name_,
                                  what, value, what));
    return false;
}

void PhysicMaterial::SetDynamicFriction(float value) {
    if (Accept(value, "dynamicFriction")) {
        dynamicFriction_ = std::max(value, 0.0f);
        // The counter is one for all materials and rises even when the new value equals the old
        // one.
        ++revision_;
    }
}

void PhysicMaterial::SetStaticFriction(float value) {
    if (Accept(value, "staticFriction")) {
        staticFriction_ = std::max(value, 0.0f);
        ++revision_;
    }
}

void PhysicMaterial::SetBounciness(float value) {
    if (Accept(value, "bounciness")) {
        // A value of 1.5 is stored as 1 and -0.2 as 0.
        bounciness_ = std::clamp(value, 0.0f, 1.0f);
        ++revision_;
    }
}

void PhysicMaterial::SetFrictionCombine(PhysicMaterialCombine mode) {
    frictionCombine_ = mode;
    ++revision_;
}

void PhysicMaterial::SetBounceCombine(PhysicMaterialCombine mode) {
    bounceCombine_ = mode;
    ++revision_;
}

std::shared_ptr<PhysicMaterial> PhysicMaterial::Instance() const {
    // The copy takes over every value and mode but is independent afterwards. Copying a copy
    // appends the suffix again, giving "Ice (Instance) (Instance)".
    auto copy = std::make_shared<PhysicMaterial>(*this);
    copy->name_ = name_ + " (Instance)";
    return copy;
}

const PhysicMaterial& PhysicMaterial::Default() {
    static const PhysicMaterial material("Default");
    return material;
}

float PhysicMaterial::CombinedFriction(const PhysicMaterial* a, const PhysicMaterial* b) {
    const PhysicMaterial& first = a != nullptr ? *a : Default();
    const PhysicMaterial& second = b != nullptr ? *b : Default();
    // With 0.2 under Average against a null material the result is (0.2 + 0.6) / 2 = 0.4; under
    // Multiply it is 0.2 * 0.6 = 0.12, since Multiply outranks the default's Average.
    return CombineMaterialValues(first.dynamicFriction_, first.frictionCombine_, second.dynamicFriction_,
                                 second.frictionCombine_);
}

float PhysicMaterial::CombinedBounciness(const PhysicMaterial* a, const PhysicMaterial* b) {
    const PhysicMaterial& first = a != nullptr ? *a : Default();
    const PhysicMaterial& second = b != nullptr ? *b : Default();
    return CombineMaterialValues(first.bounciness_, first.bounceCombine_, second.bounciness_,
                                 second.bounceCombine_);
}

const TypeInfo& DescribeType(std::type_identity<PhysicMaterial>) {
    using M = PhysicMaterial;
    static const TypeInfo type =
        TypeBuilder<M>("Engine.PhysicMaterial")
            .Constructor([] { return std::make_shared<M>(); })
            .Constructor([](std::string name) { return std::make_shared<M>(std::move(name)); })
            .Property("name", &M::Name, &M::SetName)
            .Property("dynamicFriction", &M::DynamicFriction, &M::SetDynamicFriction)
            .Property("staticFriction", &M::StaticFriction, &M::SetStaticFriction)
            .Property("bounciness", &M::Bounciness, &M::SetBounciness)
            .Property("frictionCombine", &M::FrictionCombine, &M::SetFrictionCombine)
            .Property("bounceCombine", &M::BounceCombine, &M::SetBounceCombine)
            .ToString([](const M& m) { return fmt::format("{} (Engine.PhysicMaterial)", m.Name()); })
            .Build();
    return type;
}

}  // namespace Platform
