// Keeps its object on a bone of a skeleton graphic ("Engine.Rigs.RigBoneFollower"): after the updates of
// every frame it moves to the bone's origin (in the graphic's space) and, with followBoneRotation, turns
// about z with the bone. A missing graphic or bone leaves the object where it is (a missing bone is logged
// once per name). Main thread only.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/skeleton/rig_graphic.h"

namespace Platform::Rigs {

class RigBoneFollower : public MonoBehaviour {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    RigGraphic* Graphic() const { return graphic_.Get(); }
    void SetGraphic(RigGraphic* graphic) { graphic_.Reset(graphic); }
    const std::string& BoneName() const { return boneName_; }
    void SetBoneName(std::string name) { boneName_ = std::move(name); }
    bool FollowBoneRotation() const { return followBoneRotation_; }
    void SetFollowBoneRotation(bool follow) { followBoneRotation_ = follow; }

    // Moves to the bone now; false when there is no graphic, skeleton or bone to follow.
    bool Follow();
    void LateUpdate() override { Follow(); }

  private:
    Ref<RigGraphic> graphic_;
    std::string boneName_;
    bool followBoneRotation_ = true;
    std::string warnedBone_;
};

}  // namespace Platform::Rigs
