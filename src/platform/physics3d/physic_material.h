// The surface of a collider: friction and bounciness and how each combines with the other collider's
// ("Engine.PhysicMaterial"). Shared by every collider that names it; a collider without one uses the
// defaults (friction 0.6, bounciness 0, both averaged). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/physics3d/physic_material_combine.h"

namespace Platform {

class TypeInfo;

class PhysicMaterial {
  public:
    PhysicMaterial() = default;
    explicit PhysicMaterial(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Frictions are at least 0 and bounciness lies in 0..1; a value out of range is clamped, a value that
    // is not a number is refused with a log line.
    float DynamicFriction() const { return dynamicFriction_; }
    void SetDynamicFriction(float value);
    float StaticFriction() const { return staticFriction_; }
    void SetStaticFriction(float value);
    float Bounciness() const { return bounciness_; }
    void SetBounciness(float value);
    PhysicMaterialCombine FrictionCombine() const { return frictionCombine_; }
    void SetFrictionCombine(PhysicMaterialCombine mode);
    PhysicMaterialCombine BounceCombine() const { return bounceCombine_; }
    void SetBounceCombine(PhysicMaterialCombine mode);

    // A copy under the name "<name> (Instance)", what a collider's own material starts from.
    std::shared_ptr<PhysicMaterial> Instance() const;

    // The friction the simulation applies between two surfaces (null: the defaults). The solver knows one
    // coefficient per contact, so the dynamic frictions are the ones combined.
    static float CombinedFriction(const PhysicMaterial* a, const PhysicMaterial* b);
    static float CombinedBounciness(const PhysicMaterial* a, const PhysicMaterial* b);
    static const PhysicMaterial& Default();

    // Rises whenever any material changes, so that contacts already made pick up the new values.
    static uint64_t Revision() { return revision_; }
    // For a collider that swaps its material.
    static void MarkChanged() { ++revision_; }

  private:
    bool Accept(float value, const char* what) const;

    std::string name_;
    float dynamicFriction_ = 0.6f;
    float staticFriction_ = 0.6f;
    float bounciness_ = 0.0f;
    PhysicMaterialCombine frictionCombine_ = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine_ = PhysicMaterialCombine::Average;
    static inline uint64_t revision_ = 0;
};

const TypeInfo& DescribeType(std::type_identity<PhysicMaterial>);

}  // namespace Platform
