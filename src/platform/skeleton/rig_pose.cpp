/*
 * Carries one set of animated values from the setup pose, through a blend with a second set, onto
 * a skeleton. The keyed bits travel with the values: they choose what a blend touches, and their
 * union tells the final layering what to write. ResetToSetup comes first, because the other two
 * only walk the entries it has sized.
 */
#include "platform/skeleton/rig_pose.h"

#include "platform/math/mathf.h"
#include "platform/skeleton/rig_data.h"
#include "platform/skeleton/rig_skeleton.h"

namespace Platform::Rigs {
namespace {

constexpr uint8_t ROTATE = static_cast<uint8_t>(RigBoneProperty::Rotate);
constexpr uint8_t TRANSLATE = static_cast<uint8_t>(RigBoneProperty::Translate);
constexpr uint8_t SCALE = static_cast<uint8_t>(RigBoneProperty::Scale);

// Alpha is not clamped: 10 to 20 at 0.25 gives 12.5, and an alpha above 1 would overshoot.
float Mix(float a, float b, float alpha) {
    return a + (b - a) * alpha;
}

void BlendBone(RigBonePose& into, const RigBonePose& to, uint8_t keyed, float alpha) {
    if ((keyed & ROTATE) != 0) {
        into.rotation = Mix(into.rotation, to.rotation, alpha);
    }
    if ((keyed & TRANSLATE) != 0) {
        into.x = Mix(into.x, to.x, alpha);
        into.y = Mix(into.y, to.y, alpha);
    }
    if ((keyed & SCALE) != 0) {
        into.scaleX = Mix(into.scaleX, to.scaleX, alpha);
        into.scaleY = Mix(into.scaleY, to.scaleY, alpha);
    }
}

}  // namespace

void RigPose::ResetToSetup(const RigData& data) {
    const auto& boneData = data.Bones();
    bones.resize(boneData.size());
    // Assigned, not resized: a resize would keep the marks of the previous evaluation in the
    // reused buffer.
    boneKeyed.assign(boneData.size(), 0);
    for (size_t i = 0; i < boneData.size(); ++i) {
        const RigBoneData& b = boneData[i];
        bones[i] = RigBonePose{b.x, b.y, b.rotation, b.scaleX, b.scaleY};
    }
    const auto& slotData = data.Slots();
    colors.resize(slotData.size());
    attachments.resize(slotData.size());
    slotKeyed.assign(slotData.size(), 0);
    for (size_t i = 0; i < slotData.size(); ++i) {
        colors[i] = slotData[i].color;
        // Stores a view of the data's own string, so the data has to outlive every use of this
        // pose.
        attachments[i] = slotData[i].attachment;
    }
}

// Both poses start from the same setup, so a property that only one of them keys blends between its
// animated and its setup value: an entry mixing out returns its bones to the setup pose smoothly.
void RigPose::BlendTowards(const RigPose& to, float alpha) {
    for (size_t i = 0; i < bones.size() && i < to.bones.size(); ++i) {
        // With rotation 30 keyed only here and a setup value of 0 in `to`, alpha 0.25 gives 22.5.
        const uint8_t keyed = boneKeyed[i] | to.boneKeyed[i];
        BlendBone(bones[i], to.bones[i], keyed, alpha);
        boneKeyed[i] = keyed;
    }
    for (size_t i = 0; i < colors.size() && i < to.colors.size(); ++i) {
        const uint8_t keyed = slotKeyed[i] | to.slotKeyed[i];
        if ((keyed & SLOT_COLOR) != 0) {
            colors[i] = Color::LerpUnclamped(colors[i], to.colors[i], alpha);
        }
        // Names cannot be mixed: 0.4 keeps this pose's attachment, 0.5 takes the other's, which is
        // the setup one if `to` did not key it.
        if ((keyed & SLOT_ATTACHMENT) != 0 && alpha >= 0.5f) {
            attachments[i] = to.attachments[i];
        }
        slotKeyed[i] = keyed;
    }
}

void RigPose::LayerOnto(RigSkeleton& skeleton, float alpha) const {
    auto& target = skeleton.MutableBonePoses();
    for (size_t i = 0; i < bones.size() && i < target.size(); ++i) {
        // Properties without a mark keep what the skeleton already holds, so an earlier layer
        // shows through.
        BlendBone(target[i], bones[i], boneKeyed[i], alpha);
    }
    for (size_t i = 0; i < colors.size() && i < skeleton.SlotCount(); ++i) {
        if ((slotKeyed[i] & SLOT_COLOR) != 0) {
            skeleton.SetSlotColor(
                static_cast<int>(i),
                Color::LerpUnclamped(skeleton.SlotColor(static_cast<int>(i)), colors[i], alpha));
        }
        if ((slotKeyed[i] & SLOT_ATTACHMENT) != 0 && alpha >= 0.5f) {
            skeleton.SetSlotAttachment(static_cast<int>(i), attachments[i]);
        }
    }
}

}  // namespace Platform::Rigs
