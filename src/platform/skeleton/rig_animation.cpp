/*
 * Samples keyed timelines at a given time and combines the results into a RigPose. Apply runs the
 * bone, then the colour, then the attachment timelines; each finds its key by binary search and
 * marks the property as keyed in the pose. Bone values add to or multiply what the pose already
 * holds, while colours and attachments overwrite it. The pose therefore has to be reset before
 * Apply, and a timeline's keys have to be sorted by time and not empty.
 */
#include "platform/skeleton/rig_animation.h"

#include <algorithm>

#include "platform/skeleton/rig_pose.h"

namespace Platform::Rigs {
namespace {

// The index of the last key at or before `time`; -1 before the first.
template <typename Key>
int KeyAt(const std::vector<Key>& keys, double time) {
    // Needs ascending times. Of several keys at one time the last wins: times 0, 1, 1, 2 at time 1
    // give index 2.
    const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](double t, const Key& key) { return t < key.time; });
    return static_cast<int>(after - keys.begin()) - 1;
}

// How far between key `i` and the next one `time` lies, eased by key i's curve; 0 at or past the ends.
template <typename Key>
float Fraction(const std::vector<Key>& keys, int i, double time) {
    if (i < 0 || i + 1 >= static_cast<int>(keys.size())) {
        return 0;
    }
    const double span = keys[i + 1].time - keys[i].time;
    const double t = span > 0 ? (time - keys[i].time) / span : 1.0;
    return keys[i].curve.Apply(static_cast<float>(t));
}

void ApplyBone(const RigBoneTimeline& timeline, RigPose& pose, double time) {
    if (timeline.bone < 0 || timeline.bone >= static_cast<int>(pose.bones.size())) {
        return;
    }
    const auto& keys = timeline.keys;
    // Values are read from the clamped index, but Fraction gets the unclamped one: -1 makes it
    // return 0, so the first key holds before its time.
    const int i = std::max(KeyAt(keys, time), 0);
    const float f = Fraction(keys, KeyAt(keys, time), time);
    const RigBoneKey& k = keys[static_cast<size_t>(i)];
    // At the last key `n` is `k` itself, which keeps the read in bounds.
    const RigBoneKey& n = keys[std::min(static_cast<size_t>(i) + 1, keys.size() - 1)];
    const float a = k.a + (n.a - k.a) * f;
    const float b = k.b + (n.b - k.b) * f;
    RigBonePose& bone = pose.bones[static_cast<size_t>(timeline.bone)];
    switch (timeline.property) {
        case RigBoneProperty::Rotate:
            bone.rotation += a;
            break;
        case RigBoneProperty::Translate:
            bone.x += a;
            bone.y += b;
            break;
        case RigBoneProperty::Scale:
            bone.scaleX *= a;
            bone.scaleY *= b;
            break;
    }
    // The property serves as a bit, so several timelines of one bone collect in the same mask.
    pose.boneKeyed[static_cast<size_t>(timeline.bone)] |= static_cast<uint8_t>(timeline.property);
}

void ApplyColor(const RigColorTimeline& timeline, RigPose& pose, double time) {
    if (timeline.slot < 0 || timeline.slot >= static_cast<int>(pose.colors.size())) {
        return;
    }
    const auto& keys = timeline.keys;
    const int at = KeyAt(keys, time);
    const size_t i = static_cast<size_t>(std::max(at, 0));
    const Color& from = keys[i].color;
    const Color& to = keys[std::min(i + 1, keys.size() - 1)].color;
    // Unclamped, so a curve result outside 0..1 carries through to the colour, as it does for
    // bones.
    pose.colors[static_cast<size_t>(timeline.slot)] =
        Color::LerpUnclamped(from, to, Fraction(keys, at, time));
    pose.slotKeyed[static_cast<size_t>(timeline.slot)] |= RigPose::SLOT_COLOR;
}

void ApplyAttachment(const RigAttachmentTimeline& timeline, RigPose& pose, double time) {
    if (timeline.slot < 0 || timeline.slot >= static_cast<int>(pose.attachments.size())) {
        return;
    }
    // Names cannot be blended, so a key's name holds until the next key's time.
    const size_t i = static_cast<size_t>(std::max(KeyAt(timeline.keys, time), 0));
    pose.attachments[static_cast<size_t>(timeline.slot)] = timeline.keys[i].name;
    pose.slotKeyed[static_cast<size_t>(timeline.slot)] |= RigPose::SLOT_ATTACHMENT;
}

}  // namespace

RigAnimation::RigAnimation(std::string name, double duration, std::vector<RigBoneTimeline> bones,
                           std::vector<RigColorTimeline> colors,
                           std::vector<RigAttachmentTimeline> attachments, std::vector<RigEvent> events)
    : name_(std::move(name)),
      duration_(duration),
      bones_(std::move(bones)),
      colors_(std::move(colors)),
      attachments_(std::move(attachments)),
      events_(std::move(events)) {}

void RigAnimation::Apply(RigPose& pose, double time) const {
    for (const RigBoneTimeline& timeline : bones_) {
        ApplyBone(timeline, pose, time);
    }
    for (const RigColorTimeline& timeline : colors_) {
        ApplyColor(timeline, pose, time);
    }
    for (const RigAttachmentTimeline& timeline : attachments_) {
        ApplyAttachment(timeline, pose, time);
    }
}

}  // namespace Platform::Rigs
