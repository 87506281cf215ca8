/*
 * Forwards texture and mesh requests to the owner under the index that Bind stored; with no owner
 * the texture is null and the mesh empty.
 */
#include "platform/skeleton/rig_part_graphic.h"

#include "platform/skeleton/rig_multi_graphic.h"

namespace Platform::Rigs {

void RigPartGraphic::Bind(RigMultiGraphic* owner, int index) {
    owner_.Reset(owner);
    index_ = index;
    SetVerticesDirty();
}

std::shared_ptr<const Render::Bitmap> RigPartGraphic::MainTexture() const {
    const RigMultiGraphic* owner = owner_.Get();
    const Texture2D* texture = owner != nullptr ? owner->PartTexture(index_) : nullptr;
    return texture != nullptr ? texture->Bitmap() : nullptr;
}

void RigPartGraphic::OnPopulateMesh(UI::VertexHelper& vh) {
    // Cleared before the owner is checked, so a part without one keeps no old vertices.
    vh.Clear();
    if (const RigMultiGraphic* owner = owner_.Get()) {
        owner->BuildPart(index_, vh);
    }
}

}  // namespace Platform::Rigs
