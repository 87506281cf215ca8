// An invisible pointer target ("UIPipeline.NoDrawGraphic"): a graphic whose mesh is empty, so nothing is
// drawn, that still receives pointer events over its rectangle like any graphic. Main thread only.
#pragma once

#include "platform/ui/graphic.h"

namespace UIPipeline {

class NoDrawGraphic : public Platform::UI::Graphic {
  public:
    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

  protected:
    void OnPopulateMesh(Platform::UI::VertexHelper& vh) override;
};

}  // namespace UIPipeline
