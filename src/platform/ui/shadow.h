// Mesh effects that draw the graphic again beneath itself: Shadow once, offset by its distance, Outline
// four times, offset diagonally each way. The copies take the effect colour, its alpha multiplied by each
// vertex's own when `useGraphicAlpha`. Copies that would make the mesh larger than a graphic may have are
// left out. Main thread only.
#pragma once

#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/ui/base_mesh_effect.h"

namespace Platform::UI {

class Shadow : public BaseMeshEffect {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    Color EffectColor() const { return m_EffectColor; }
    void SetEffectColor(Color color);
    Vector2 EffectDistance() const { return m_EffectDistance; }
    // Each side kept within -600..600.
    void SetEffectDistance(Vector2 distance);
    bool UseGraphicAlpha() const { return m_UseGraphicAlpha; }
    void SetUseGraphicAlpha(bool use);

    void ModifyMesh(VertexHelper& vh) override;

  protected:
    // Appends, below the mesh's own triangles, one copy of them moved by (x, y).
    void AddCopy(VertexHelper& vh, size_t vertexCount, size_t indexCount, float x, float y) const;

  private:
    Color m_EffectColor{0, 0, 0, 0.5f};
    Vector2 m_EffectDistance{1, -1};
    bool m_UseGraphicAlpha = true;
};

class Outline : public Shadow {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace Platform::UI
