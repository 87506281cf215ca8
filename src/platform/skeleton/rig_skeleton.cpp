/*
 * Keeps one skeleton's local placements, world transforms, slot colours and shown attachments.
 * Local changes reach the world transforms only through UpdateWorldTransform, whereas attachments
 * are resolved at once by Lookup. Each slot also remembers the name it was asked for, so that
 * SetSkin can resolve it again.
 */
#include "platform/skeleton/rig_skeleton.h"

#include <cmath>

#include "platform/math/mathf.h"

namespace Platform::Rigs {

// (a, c) is where the x axis points. The result lies within -180 to 180, so a root bone posed at
// 270 reads -90.
float RigWorldTransform::RotationDegrees() const {
    return std::atan2(c, a) * Mathf::RAD2DEG;
}

RigSkeleton::RigSkeleton(std::shared_ptr<const RigData> data)
    : data_(std::move(data)),
      world_(data_->Bones().size()),
      slotColors_(data_->Slots().size()),
      attachments_(data_->Slots().size(), nullptr),
      attachmentNames_(data_->Slots().size()) {
    skin_ = data_->DefaultSkin();
    SetToSetupPose();
    // Needs the poses set just above; bone positions can then be read straight after construction.
    UpdateWorldTransform();
}

Vector2 RigSkeleton::BonePosition(const std::string& bone) const {
    const int i = FindBone(bone);
    return i < 0 ? Vector2{}
                 : Vector2{world_[static_cast<size_t>(i)].worldX, world_[static_cast<size_t>(i)].worldY};
}

float RigSkeleton::BoneRotation(const std::string& bone) const {
    const int i = FindBone(bone);
    return i < 0 ? 0.0f : world_[static_cast<size_t>(i)].RotationDegrees();
}

bool RigSkeleton::SetSkin(std::string_view name) {
    const RigSkin* skin = data_->FindSkin(name);
    if (skin == nullptr) {
        return false;
    }
    skin_ = skin;
    // Resolves the names, not the old pointers, so a slot left blank by the former skin can fill
    // under the new one.
    for (size_t i = 0; i < attachments_.size(); ++i) {
        attachments_[i] = Lookup(static_cast<int>(i), attachmentNames_[i]);
    }
    return true;
}

void RigSkeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void RigSkeleton::SetBonesToSetupPose() {
    const auto& bones = data_->Bones();
    poses_.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        poses_[i] = RigBonePose{bones[i].x, bones[i].y, bones[i].rotation, bones[i].scaleX, bones[i].scaleY};
    }
}

void RigSkeleton::SetSlotsToSetupPose() {
    const auto& slots = data_->Slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        slotColors_[i] = slots[i].color;
        SetSlotAttachment(static_cast<int>(i), slots[i].attachment);
    }
}

void RigSkeleton::UpdateWorldTransform() {
    const auto& bones = data_->Bones();
    // One pass is enough because a parent is listed before its children, so its world transform is
    // already this pass's.
    for (size_t i = 0; i < bones.size(); ++i) {
        const RigBonePose& p = poses_[i];
        const float radians = p.rotation * Mathf::DEG2RAD;
        const float cos = std::cos(radians);
        const float sin = std::sin(radians);
        // Rotation 90 with scale (2, 1) gives a=0, b=-1, c=2, d=0: the x axis points up with
        // length 2.
        RigWorldTransform local{cos * p.scaleX, -sin * p.scaleY, sin * p.scaleX, cos * p.scaleY, p.x, p.y};
        if (bones[i].parent < 0) {
            world_[i] = local;
            continue;
        }
        const RigWorldTransform& parent = world_[static_cast<size_t>(bones[i].parent)];
        // The parent's scale also stretches the child's offset: an unrotated root at x 10 with
        // scaleX 2 puts a child at x 5 at 20.
        world_[i] = RigWorldTransform{
            parent.a * local.a + parent.b * local.c,         parent.a * local.b + parent.b * local.d,
            parent.c * local.a + parent.d * local.c,         parent.c * local.b + parent.d * local.d,
            parent.a * p.x + parent.b * p.y + parent.worldX, parent.c * p.x + parent.d * p.y + parent.worldY};
    }
}

const RigImageAttachment* RigSkeleton::Lookup(int slot, std::string_view name) const {
    if (name.empty()) {
        return nullptr;
    }
    if (skin_ != nullptr) {
        if (const RigImageAttachment* a = skin_->Find(slot, name)) {
            return a;
        }
    }
    const RigSkin* fallback = data_->DefaultSkin();
    // Comparing with skin_ avoids searching the default skin twice.
    return fallback != nullptr && fallback != skin_ ? fallback->Find(slot, name) : nullptr;
}

bool RigSkeleton::SetSlotAttachment(int slot, std::string_view name) {
    if (slot < 0 || slot >= static_cast<int>(attachments_.size())) {
        return false;
    }
    std::string& asked = attachmentNames_[static_cast<size_t>(slot)];
    if (asked != name) {
        asked.assign(name);
    }
    // A name that finds nothing blanks the slot yet stays remembered for the next skin change.
    attachments_[static_cast<size_t>(slot)] = Lookup(slot, name);
    return attachments_[static_cast<size_t>(slot)] != nullptr;
}

bool RigSkeleton::SetAttachment(std::string_view slotName, std::string_view attachmentName) {
    const int slot = FindSlot(slotName);
    if (slot < 0) {
        return false;
    }
    // Checked before anything is changed, so an unknown name leaves the slot as it was.
    if (!attachmentName.empty() && Lookup(slot, attachmentName) == nullptr) {
        return false;
    }
    // Hiding makes SetSlotAttachment return false, so an empty name is counted as success
    // separately.
    return SetSlotAttachment(slot, attachmentName) || attachmentName.empty();
}

}  // namespace Platform::Rigs
