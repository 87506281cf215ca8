// The base of everything the interface draws: a colour, an optional material, whether pointers can hit
// it, and a mesh in the object's local space. The mesh is rebuilt lazily: SetVerticesDirty queues the
// graphic, and the interface's render phase calls OnPopulateMesh and then ModifyMesh of every enabled mesh
// effect on the object (in component order). The draw lists multiply the vertex colours by the renderer
// colour and alpha, which controls change for their transitions without touching the graphic's own colour.
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/material.h"
#include "platform/engine/ref.h"
#include "platform/math/color.h"
#include "platform/render/bitmap.h"
#include "platform/ui/ui_behaviour.h"
#include "platform/ui/ui_vertex.h"
#include "platform/ui/vertex_helper.h"

namespace Platform::UI {

class Canvas;

class Graphic : public UIBehaviour {
  public:
    // A mesh with more vertices than this is dropped with a log line: no interface element needs it, and
    // a runaway effect must not exhaust memory.
    static constexpr size_t MAX_VERTICES = 1 << 20;

    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    Color GetColor() const { return m_Color; }
    void SetColor(Color color);
    // The material set on the graphic, or null for the default one.
    Material* GetMaterial() const { return m_Material.Get(); }
    void SetMaterial(Material* material);
    bool RaycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool target);

    void SetVerticesDirty();
    void SetMaterialDirty();
    void SetAllDirty();
    bool IsVerticesDirty() const { return verticesDirty_; }
    // Builds the mesh now.
    void Rebuild();

    // The nearest enabled canvas at or above the object; null outside any.
    Canvas* GetCanvas() const;
    // The picture the mesh's uv0 refers to; null for none.
    virtual std::shared_ptr<const Render::Bitmap> MainTexture() const { return nullptr; }
    virtual FilterMode TextureFilter() const { return FilterMode::Bilinear; }
    // Beyond lying inside the rectangle: whether a pointer at `screenPoint` hits the graphic.
    virtual bool Raycast(Vector2 /*screenPoint*/) const { return true; }
    // Sets the rectangle to the graphic's natural size where it has one.
    virtual void SetNativeSize() {}

    Color RendererColor() const { return rendererColor_; }
    void SetRendererColor(Color color);
    float RendererAlpha() const { return rendererAlpha_; }
    void SetRendererAlpha(float alpha);
    // Fades the renderer colour (or only its alpha) to `target` over `duration` seconds, on the unscaled
    // clock when `ignoreTimeScale`; a duration of 0 or less sets it at once.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    // The last mesh built, in local space.
    const std::vector<UIVertex>& MeshVertices() const { return meshVertices_; }
    const std::vector<uint32_t>& MeshIndices() const { return meshIndices_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnRectTransformDimensionsChange() override;

  protected:
    // Fills the mesh; the default is one quad over the rectangle in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    void OnAttached() override;
    Color32 VertexColor() const { return Color32::FromColor(m_Color); }

  private:
    void StepFade();

    Color m_Color = Color::White();
    Ref<Material> m_Material;
    bool m_RaycastTarget = true;

    bool verticesDirty_ = false;
    std::vector<UIVertex> meshVertices_;
    std::vector<uint32_t> meshIndices_;
    bool oversizeLogged_ = false;

    Color rendererColor_ = Color::White();
    float rendererAlpha_ = 1;
    struct Fade {
        bool active = false;
        Color from;
        Color to;
        float elapsed = 0;
        float duration = 0;
        bool ignoreTimeScale = true;
        bool alphaOnly = false;
    } fade_;
};

// A graphic that rectangle masks above it clip.
class MaskableGraphic : public Graphic {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    bool Maskable() const { return m_Maskable; }
    void SetMaskable(bool maskable);

  private:
    bool m_Maskable = true;
};

}  // namespace Platform::UI
