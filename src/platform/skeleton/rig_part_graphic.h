// One part of a RigMultiGraphic: a graphic on a child object that draws the run of attachments its owner
// gives it. Made and kept by the owner; on its own it draws nothing. Main thread only.
#pragma once

#include "platform/engine/ref.h"
#include "platform/ui/graphic.h"

namespace Platform::Rigs {

class RigMultiGraphic;

class RigPartGraphic : public UI::MaskableGraphic {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    void Bind(RigMultiGraphic* owner, int index);
    std::shared_ptr<const Render::Bitmap> MainTexture() const override;

  protected:
    void OnPopulateMesh(UI::VertexHelper& vh) override;

  private:
    Ref<RigMultiGraphic> owner_;
    int index_ = 0;
};

}  // namespace Platform::Rigs
