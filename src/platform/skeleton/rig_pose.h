// One evaluation of a skeleton's animated properties: every bone's local placement, every slot's colour
// and attachment, and which of them an animation keyed. The animation state fills one per entry, blends
// an entry that mixes out into the one that replaces it, and lays the result over the skeleton. Buffers
// keep their memory between frames. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/color.h"

namespace Platform::Rigs {

class RigData;
class RigSkeleton;

struct RigBonePose {
    float x = 0;
    float y = 0;
    float rotation = 0;
    float scaleX = 1;
    float scaleY = 1;
};

class RigPose {
  public:
    static constexpr uint8_t SLOT_COLOR = 1;
    static constexpr uint8_t SLOT_ATTACHMENT = 2;

    // The setup pose of `data`, nothing keyed.
    void ResetToSetup(const RigData& data);
    // Blends towards `to` by `alpha` (0 keeps this pose, 1 gives `to`); keyed marks join. Attachments
    // switch to `to`'s once alpha reaches one half.
    void BlendTowards(const RigPose& to, float alpha);
    // Writes the keyed properties into the skeleton, `alpha` of the way from what it holds.
    void LayerOnto(RigSkeleton& skeleton, float alpha) const;

    std::vector<RigBonePose> bones;
    std::vector<uint8_t> boneKeyed;  // RigBoneProperty bits
    std::vector<Color> colors;
    std::vector<std::string_view> attachments;  // views into the skeleton data; empty for none
    std::vector<uint8_t> slotKeyed;             // SLOT_COLOR, SLOT_ATTACHMENT
};

}  // namespace Platform::Rigs
