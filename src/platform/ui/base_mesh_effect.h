// The base of mesh effects: components beside a graphic that change its mesh every time it is rebuilt
// (shadows, outlines, spacing between characters, the UI effect's factors). Enabling, disabling or
// changing an effect rebuilds the graphic's mesh. Main thread only.
#pragma once

#include "platform/ui/ui_behaviour.h"
#include "platform/ui/vertex_helper.h"

namespace Platform::UI {

class Graphic;

class BaseMeshEffect : public UIBehaviour {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    // Called with the mesh the graphic (and the effects before this one) built.
    virtual void ModifyMesh(VertexHelper& vh) = 0;

    // The graphic on the same object, or null.
    Graphic* GetGraphic() const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // Rebuilds the graphic's mesh with the effect's new settings.
    void Changed() const;
};

}  // namespace Platform::UI
