// Turns a posed skeleton into quads of the interface toolkit: each slot's image attachment in draw order,
// as its sprite placed by the attachment's offset, turn and scale and then by its bone, tinted by the
// component, skeleton, slot and attachment colours. Sprites are looked up by name in the engine's asset
// store once per attachment; a missing one is logged once (naming the data, slot and image) and left out.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/sprite.h"
#include "platform/math/color.h"
#include "platform/skeleton/rig_skeleton.h"
#include "platform/ui/vertex_helper.h"

namespace Platform::Rigs {

// One attachment to draw. The sprite is held weakly: a list kept from an earlier frame reads a destroyed
// sprite as null.
struct RigDrawItem {
    int slot = 0;
    const RigImageAttachment* attachment = nullptr;
    Ref<Sprite> sprite;
};

class RigMeshBuilder {
  public:
    // The attachments to draw, in slot order, with their sprites.
    void Collect(const RigSkeleton& skeleton, std::vector<RigDrawItem>& out);
    // One quad for the item, in the skeleton's space (the component's local space); nothing once its sprite
    // is gone.
    static void AddQuad(const RigSkeleton& skeleton, const RigDrawItem& item, Color tint,
                        UI::VertexHelper& vh);
    // Forgets the sprites found, as after the data or the assets change.
    void Reset() { cache_.clear(); }

  private:
    struct Cached {
        const RigImageAttachment* attachment;
        Ref<Sprite> sprite;
        bool missing;
    };
    Sprite* SpriteFor(const RigSkeleton& skeleton, int slot, const RigImageAttachment& attachment);

    std::vector<Cached> cache_;
};

}  // namespace Platform::Rigs
