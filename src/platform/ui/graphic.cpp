/*
 * Turns property changes into rebuilt meshes and runs the renderer colour fades. Setters that
 * affect vertices go through SetVerticesDirty, which queues the graphic with UiSystem; Rebuild
 * then fills a shared helper, lets the mesh effects alter it, checks the result and copies it into
 * the graphic. Renderer colour and alpha take a separate path: set at once or stepped by Update,
 * they leave the mesh alone and just report a change through UiSystem::NoteChange. MaskableGraphic
 * adds a flag that is reported the same way.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/type_builder.h"
#include "platform/tween/ui_tween_shortcuts.h"
#include "platform/ui/base_mesh_effect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace Platform::UI {
namespace {

// One helper for every rebuild: its buffers keep their capacity, so rebuilding allocates only when a mesh
// grows past what any mesh needed before.
VertexHelper& SharedHelper() {
    // Its contents last until the next Rebuild of any graphic, so a mesh has to be copied out, and
    // no Rebuild may start while another is still filling it.
    static VertexHelper helper;
    return helper;
}

}  // namespace

const TypeInfo& Graphic::StaticType() {
    using G = Graphic;
    static const TypeInfo type =
        TypeBuilder<G>("Engine.UI.Graphic")
            .Base<UIBehaviour>()
            .Extension<Motion::UiTweenShortcuts>()  // its tween shortcuts, as methods
            .SerializedProperty("color", &G::GetColor, &G::SetColor)
            .SerializedProperty(
                "material", [](const G& g) { return Ref<Material>(g.GetMaterial()); },
                [](G& g, Ref<Material> m) { g.SetMaterial(m.Get()); })
            .SerializedProperty("raycastTarget", &G::RaycastTarget, &G::SetRaycastTarget)
            .Property("canvas", [](const G& g) { return Ref<Canvas>(g.GetCanvas()); })
            .Property("rectTransform", [](const G& g) { return Ref<RectTransform>(g.GetRectTransform()); })
            .Method("SetVerticesDirty", &G::SetVerticesDirty)
            .Method("SetMaterialDirty", &G::SetMaterialDirty)
            .Method("SetAllDirty", &G::SetAllDirty)
            .Method("SetNativeSize", &G::SetNativeSize)
            .Method("CrossFadeColor", &G::CrossFadeColor)
            .Method("CrossFadeAlpha", &G::CrossFadeAlpha)
            .Build();
    return type;
}

const TypeInfo& Graphic::GetTypeInfo() const {
    return StaticType();
}

void Graphic::OnAttached() {
    // Adds the rectangle only when the object lacks one, since the default mesh is built from it.
    if (GameObject* go = GetGameObject(); go != nullptr && GetRectTransform() == nullptr) {
        go->AddComponent<RectTransform>();
    }
}

void Graphic::SetColor(Color color) {
    if (color == m_Color) {
        return;
    }
    m_Color = color;
    SetVerticesDirty();
}

void Graphic::SetMaterial(Material* material) {
    if (m_Material.Get() == material) {
        return;
    }
    m_Material.Reset(material);
    SetMaterialDirty();
}

void Graphic::SetRaycastTarget(bool target) {
    if (m_RaycastTarget != target) {
        m_RaycastTarget = target;
        UiSystem::NoteChange();
    }
}

void Graphic::SetVerticesDirty() {
    // Reported before the early return, so a change to a graphic that is already queued is still
    // noted.
    UiSystem::NoteChange();
    // The flag keeps a graphic from being queued again until Rebuild or OnEnable clears it; ten
    // colour changes in a row queue one rebuild.
    if (verticesDirty_) {
        return;
    }
    verticesDirty_ = true;
    UiSystem::QueueRebuild(this);
}

void Graphic::SetMaterialDirty() {
    // The mesh holds nothing of the material, so no rebuild is queued.
    UiSystem::NoteChange();
}

void Graphic::SetAllDirty() {
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    const RectTransform* rect = GetRectTransform();
    if (rect == nullptr) {
        return;
    }
    const Rect r = rect->GetRect();
    const Color32 c = VertexColor();
    // Corners run bottom left, top left, top right, bottom right, with texture coordinates to
    // match. The two triangles share the diagonal from corner 0 to corner 2.
    vh.AddVert({r.XMin(), r.YMin(), 0}, c, {0, 0, 0, 0});
    vh.AddVert({r.XMin(), r.YMax(), 0}, c, {0, 1, 0, 0});
    vh.AddVert({r.XMax(), r.YMax(), 0}, c, {1, 1, 0, 0});
    vh.AddVert({r.XMax(), r.YMin(), 0}, c, {1, 0, 0, 0});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void Graphic::Rebuild() {
    // Cleared before the mesh is filled, so that a SetVerticesDirty call made by OnPopulateMesh or
    // an effect queues another rebuild instead of being lost.
    verticesDirty_ = false;
    VertexHelper& vh = SharedHelper();
    vh.Clear();
    try {
        OnPopulateMesh(vh);
        if (const GameObject* go = GetGameObject()) {
            // By index: an effect may add components while it runs.
            for (size_t i = 0; i < go->Components().size(); ++i) {
                auto* effect = dynamic_cast<BaseMeshEffect*>(go->Components()[i].get());
                if (effect != nullptr && effect->IsActive()) {
                    effect->ModifyMesh(vh);
                }
            }
        }
    } catch (const std::exception& e) {
        // An exception may leave a half-built mesh, so all of it is dropped. The empty mesh passes
        // the checks below and replaces the previous one.
        Debug::LogException(e);
        vh.Clear();
    }
    const size_t count = vh.Vertices().size();
    // Effects can leave indices that no longer fit the vertices, and later readers would index
    // past the end. With 4 vertices, index 3 passes and index 4 fails; 7 indices fail too, as they
    // do not make whole triangles.
    const bool indicesInRange = std::all_of(vh.Indices().begin(), vh.Indices().end(),
                                            [count](uint32_t index) { return index < count; });
    if (!indicesInRange || vh.Indices().size() % 3 != 0) {
        const GameObject* go = GetGameObject();
        Debug::LogError(
            fmt::format("Graphic '{}': its mesh has triangles outside its vertices; nothing is drawn",
                        go != nullptr ? go->Path() : Name()));
        vh.Clear();
    }
    if (vh.Vertices().size() > MAX_VERTICES) {
        // Logged once per graphic, because the same mesh may be rebuilt many times. The mesh is
        // dropped every time, and one of exactly MAX_VERTICES is still accepted.
        if (!oversizeLogged_) {
            oversizeLogged_ = true;
            const GameObject* go = GetGameObject();
            Debug::LogError(
                fmt::format("Graphic '{}': a mesh of {} vertices is more than {}; nothing is drawn",
                            go != nullptr ? go->Path() : Name(), vh.Vertices().size(), MAX_VERTICES));
        }
        vh.Clear();
    }
    // Copies rather than moves, so the shared helper keeps its buffers for the next graphic.
    meshVertices_.assign(vh.Vertices().begin(), vh.Vertices().end());
    meshIndices_.assign(vh.Indices().begin(), vh.Indices().end());
    UiSystem::NoteChange();
}

Canvas* Graphic::GetCanvas() const {
    for (const GameObject* go = GetGameObject(); go != nullptr; go = go->Parent()) {
        // An inactive canvas does not end the search; the walk goes on to the ones above it.
        if (auto* canvas = go->GetComponent<Canvas>(); canvas != nullptr && canvas->IsActive()) {
            return canvas;
        }
    }
    return nullptr;
}

void Graphic::SetRendererColor(Color color) {
    // Setting the colour directly ends a running fade, which would otherwise overwrite it at the
    // next Update. The fade may be an alpha fade, which then stays where it had got to.
    fade_.active = false;
    if (!(color == rendererColor_)) {
        rendererColor_ = color;
        UiSystem::NoteChange();
    }
}

void Graphic::SetRendererAlpha(float alpha) {
    fade_.active = false;
    // NaN is replaced first because clamp would let it through, and it would then compare as
    // different on every call.
    alpha = std::clamp(std::isnan(alpha) ? 0.0f : alpha, 0.0f, 1.0f);
    if (alpha != rendererAlpha_) {
        rendererAlpha_ = alpha;
        UiSystem::NoteChange();
    }
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    // Written as a negation so that NaN also takes the immediate path; StepFade divides by the
    // duration and needs it above 0.
    if (!(duration > 0)) {
        SetRendererColor(useAlpha ? target : Color{target.r, target.g, target.b, rendererColor_.a});
        return;
    }
    // There is one fade slot: a new fade replaces the running one and starts from the colour
    // reached so far, so nothing jumps.
    fade_ = Fade{true, rendererColor_, target, 0, duration, ignoreTimeScale, false};
    if (!useAlpha) {
        // Equal alpha at both ends keeps the colour's alpha constant through the fade.
        fade_.to.a = rendererColor_.a;
    }
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    if (!(duration > 0)) {
        SetRendererAlpha(alpha);
        return;
    }
    // Carries the renderer alpha in the alpha channel of a colour, so both kinds of fade share
    // StepFade. The other channels are filler, since alphaOnly makes it read back the alpha alone.
    const Color from{rendererColor_.r, rendererColor_.g, rendererColor_.b, rendererAlpha_};
    fade_ = Fade{true, from,     {from.r, from.g, from.b, std::clamp(alpha, 0.0f, 1.0f)},
                 0,    duration, ignoreTimeScale,
                 true};
}

void Graphic::StepFade() {
    fade_.elapsed += fade_.ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    // Capped at 1, so a long frame lands exactly on the target and ends the fade. With a duration
    // of 0.5 and 0.125 elapsed, t is 0.25, and an alpha going from 1 to 0 stands at 0.75.
    const float t = std::min(fade_.elapsed / fade_.duration, 1.0f);
    const Color now = Color::Lerp(fade_.from, fade_.to, t);
    if (fade_.alphaOnly) {
        rendererAlpha_ = now.a;
    } else {
        rendererColor_ = now;
    }
    fade_.active = t < 1.0f;
    UiSystem::NoteChange();
}

void Graphic::Update() {
    if (fade_.active) {
        StepFade();
    }
}

void Graphic::OnEnable() {
    // A change made while disabled was skipped by the rebuild; queue the graphic afresh.
    verticesDirty_ = false;
    // Had the flag stayed set, SetVerticesDirty would return before queueing.
    SetAllDirty();
}

void Graphic::OnDisable() {
    // The mesh and a running fade are kept; the fade goes on from the same point once Update runs
    // again.
    UiSystem::NoteChange();
}

void Graphic::OnRectTransformDimensionsChange() {
    // Vertices are built from the rectangle's edges, so a new size makes the stored mesh stale.
    SetVerticesDirty();
}

const TypeInfo& MaskableGraphic::StaticType() {
    static const TypeInfo type =
        TypeBuilder<MaskableGraphic>("Engine.UI.MaskableGraphic")
            .Base<Graphic>()
            .SerializedProperty("maskable", &MaskableGraphic::Maskable, &MaskableGraphic::SetMaskable)
            .Build();
    return type;
}

const TypeInfo& MaskableGraphic::GetTypeInfo() const {
    return StaticType();
}

void MaskableGraphic::SetMaskable(bool maskable) {
    if (m_Maskable != maskable) {
        m_Maskable = maskable;
        // Masking does not alter the mesh, so a noted change is enough.
        UiSystem::NoteChange();
    }
}

}  // namespace Platform::UI
