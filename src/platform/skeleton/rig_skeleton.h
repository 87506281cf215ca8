// One posed instance of a skeleton's data: its bones' local placements and world transforms, its slots'
// colours and shown attachments, the current skin and an overall colour. The animation state poses it;
// components draw it. Holds its data alive. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/skeleton/rig_data.h"
#include "platform/skeleton/rig_pose.h"

namespace Platform::Rigs {

// A bone's placement in skeleton space: x' = a x + b y + worldX, y' = c x + d y + worldY.
struct RigWorldTransform {
    float a = 1, b = 0, c = 0, d = 1;
    float worldX = 0, worldY = 0;

    Vector2 Apply(Vector2 p) const { return {a * p.x + b * p.y + worldX, c * p.x + d * p.y + worldY}; }
    // Degrees of the bone's x axis in skeleton space.
    float RotationDegrees() const;
};

class RigSkeleton {
  public:
    static const TypeInfo& StaticType();

    explicit RigSkeleton(std::shared_ptr<const RigData> data);

    const RigData& Data() const { return *data_; }
    const std::shared_ptr<const RigData>& SharedData() const { return data_; }

    // The named skin; false (and the skin unchanged) when the data has none of that name. Slots whose
    // attachment the new skin has show the new skin's attachment.
    bool SetSkin(std::string_view name);
    const RigSkin* Skin() const { return skin_; }

    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    void UpdateWorldTransform();

    size_t BoneCount() const { return poses_.size(); }
    size_t SlotCount() const { return slotColors_.size(); }
    int FindBone(std::string_view name) const { return data_->FindBone(name); }
    int FindSlot(std::string_view name) const { return data_->FindSlot(name); }
    const std::vector<RigBonePose>& BonePoses() const { return poses_; }
    std::vector<RigBonePose>& MutableBonePoses() { return poses_; }
    const RigWorldTransform& WorldTransform(int bone) const { return world_.at(static_cast<size_t>(bone)); }

    // The bone's origin and the angle of its x axis in skeleton space; (0, 0) and 0 for a bone that does
    // not exist.
    Vector2 BonePosition(const std::string& bone) const;
    float BoneRotation(const std::string& bone) const;

    Color SlotColor(int slot) const { return slotColors_.at(static_cast<size_t>(slot)); }
    void SetSlotColor(int slot, Color color) { slotColors_.at(static_cast<size_t>(slot)) = color; }
    // The attachment shown in the slot; null for none.
    const RigImageAttachment* SlotAttachment(int slot) const {
        return attachments_.at(static_cast<size_t>(slot));
    }
    // Shows the attachment of that name (from the skin, else the default skin); an empty name, or one that
    // neither skin has, shows nothing. Returns whether an attachment is shown.
    bool SetSlotAttachment(int slot, std::string_view name);
    // By slot name, as scripts call it; false when the slot or the attachment does not exist.
    bool SetAttachment(std::string_view slotName, std::string_view attachmentName);

    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }

  private:
    const RigImageAttachment* Lookup(int slot, std::string_view name) const;

    std::shared_ptr<const RigData> data_;
    const RigSkin* skin_ = nullptr;
    std::vector<RigBonePose> poses_;
    std::vector<RigWorldTransform> world_;
    std::vector<Color> slotColors_;
    std::vector<const RigImageAttachment*> attachments_;
    std::vector<std::string> attachmentNames_;  // what each slot was asked to show
    Color color_ = Color::White();
};

}  // namespace Platform::Rigs
