/*
 * Turns the objects under a canvas into a draw list of batches and a list of graphic entries with
 * their corners, clip and depth. EnsureBuilt rebuilds when the UI system's change stamp has moved;
 * Build then walks the tree depth first, gathering fade, clipping and effects on the way down.
 * Emit records an entry for each graphic found, and Draw appends its vertices and joins it to the
 * previous batch where it can. Canvases share one topology counter, which tells each when its
 * cached root check is out of date. A root canvas that follows the screen also has its rectangle
 * driven from the screen size.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <span>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_layers.h"
#include "platform/engine/screen_metrics.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_mask_2d.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_graphic.h"
#include "platform/ui/ui_effect.h"
#include "platform/ui/ui_system.h"

namespace Platform::UI {
namespace {

// Rises whenever a canvas is enabled, disabled or moved, so that a canvas knows when to look again at
// whether it is a root.
uint64_t g_topology = 1;
// Source of enableOrder_. It only rises, so a canvas that is enabled again gets a later number
// than those enabled before it.
uint64_t g_enableCounter = 0;

Affine LocalAffine(const Transform& t) {
    return Affine::FromTrs(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
}

// Recurses up to the top and multiplies on the way back, parent on the left. A null transform
// gives the identity, which ends the recursion.
Affine WorldAffine(const Transform* t) {
    if (t == nullptr) {
        return {};
    }
    return WorldAffine(t->Parent()) * LocalAffine(*t);
}

Vector2 Flat(Vector3 v) {
    return {v.x, v.y};
}

// The upright box around four corners that may be rotated, so it can be larger than the quad
// itself.
Rect Bounds(const Vector2 (&quad)[4]) {
    float xMin = quad[0].x, xMax = quad[0].x, yMin = quad[0].y, yMax = quad[0].y;
    for (const Vector2& p : quad) {
        xMin = std::min(xMin, p.x);
        xMax = std::max(xMax, p.x);
        yMin = std::min(yMin, p.y);
        yMax = std::max(yMax, p.y);
    }
    return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

// Rectangles that do not meet give an empty one, not a negative size. For x ranges 0..10 and
// 20..30, xMin is 20 and min(10, 30) is raised from 10 to 20, so the width is 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float xMin = std::max(a.XMin(), b.XMin());
    const float yMin = std::max(a.YMin(), b.YMin());
    const float xMax = std::max(xMin, std::min(a.XMax(), b.XMax()));
    const float yMax = std::max(yMin, std::min(a.YMax(), b.YMax()));
    return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

// Shared edges count: 0..10 touches 10..20. An empty `b` touches nothing, which matters because
// `b` is the clip area and Intersect may have made it empty. An empty `a` is not ruled out.
bool Touches(const Rect& a, const Rect& b) {
    return a.XMin() <= b.XMax() && b.XMin() <= a.XMax() && a.YMin() <= b.YMax() && b.YMin() <= a.YMax() &&
           b.width > 0 && b.height > 0;
}

// Factors are limited to 0..1, so the result fits a byte, and it is rounded rather than cut: 255
// times 0.5 is 127.5 and becomes 128.
Color32 Multiply(Color32 c, Color by) {
    auto channel = [](uint8_t v, float f) {
        const float scaled = static_cast<float>(v) * std::clamp(f, 0.0f, 1.0f);
        return static_cast<uint8_t>(std::lround(scaled));
    };
    return {channel(c.r, by.r), channel(c.g, by.g), channel(c.b, by.b), channel(c.a, by.a)};
}

// Compares everything that affects how a batch is drawn, but not its index range or bounds. The
// clip rectangle counts only when clipping is on. A new drawing property in DrawBatch must be
// added here, or graphics that differ in it would be merged.
bool SameBatch(const DrawBatch& b, const DrawBatch& key) {
    return b.texture == key.texture && b.filter == key.filter && b.shader == key.shader &&
           b.tint.r == key.tint.r && b.tint.g == key.tint.g && b.tint.b == key.tint.b &&
           b.tint.a == key.tint.a && b.effect == key.effect && b.clipped == key.clipped &&
           (!b.clipped || (b.clip == key.clip));
}

Rect Union(const Rect& a, const Rect& b) {
    return Rect::MinMaxRect(std::min(a.XMin(), b.XMin()), std::min(a.YMin(), b.YMin()),
                            std::max(a.XMax(), b.XMax()), std::max(a.YMax(), b.YMax()));
}

}  // namespace

// What a node hands down to its children. Walk takes it by value, so a change made at one node
// reaches its subtree but not its siblings. `clip` has meaning only while `clipped` is set.
struct Canvas::WalkState {
    float alpha = 1;
    bool blocks = true;
    bool clipped = false;
    Rect clip;
    const UIEffect* effect = nullptr;
};

const TypeInfo& DescribeType(std::type_identity<RenderMode>) {
    static const TypeInfo type = DescribeEnum<RenderMode>(
        "Engine.RenderMode", {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}});
    return type;
}

const TypeInfo& Canvas::StaticType() {
    using C = Canvas;
    static const TypeInfo type =
        TypeBuilder<C>("Engine.Canvas")
            .Base<UIBehaviour>()
            .Creatable()
            .SerializedProperty("renderMode", &C::GetRenderMode, &C::SetRenderMode)
            .SerializedProperty("sortingOrder", &C::SortingOrder, &C::SetSortingOrder)
            .SerializedProperty("overrideSorting", &C::OverrideSorting, &C::SetOverrideSorting)
            .SerializedProperty("pixelPerfect", &C::PixelPerfect, &C::SetPixelPerfect)
            .SerializedProperty("scaleFactor", &C::ScaleFactor, &C::SetScaleFactor)
            .SerializedProperty("referencePixelsPerUnit", &C::ReferencePixelsPerUnit,
                                &C::SetReferencePixelsPerUnit)
            .Property("isRootCanvas", &C::IsRootCanvas)
            .Property("rootCanvas", [](const C& c) { return Ref<C>(c.RootCanvas()); })
            .StaticMethod("ForceUpdateCanvases", &C::ForceUpdateCanvases)
            .Build();
    return type;
}

const TypeInfo& Canvas::GetTypeInfo() const {
    return StaticType();
}

// One event for the whole program, not one for each canvas, created at first use.
Event<>& Canvas::WillRenderCanvases() {
    static Event<> event;
    return event;
}

void Canvas::ForceUpdateCanvases() {
    UiSystem::ForceUpdateCanvases();
}

void Canvas::OnAttached() {
    // DriveRoot needs a rectangle to drive, so an object without a RectTransform is given one.
    if (GameObject* go = GetGameObject(); go != nullptr && GetRectTransform() == nullptr) {
        go->AddComponent<RectTransform>();
    }
}

void Canvas::SetRenderMode(RenderMode mode) {
    if (m_RenderMode != mode) {
        m_RenderMode = mode;
        UiSystem::NoteChange();
        // Leaving world space can make this canvas follow the screen, so its rectangle is set at
        // once.
        DriveRoot();
    }
}

void Canvas::SetSortingOrder(int order) {
    if (m_SortingOrder != order) {
        m_SortingOrder = order;
        UiSystem::NoteChange();
    }
}

void Canvas::SetOverrideSorting(bool overrideSorting) {
    if (m_OverrideSorting != overrideSorting) {
        m_OverrideSorting = overrideSorting;
        ++g_topology;
        // A canvas above is affected too: its walk leaves out a nested canvas that overrides
        // sorting and includes one that does not.
        UiSystem::NoteChange();
    }
}

// A nested canvas reports the root's factor. Its own stored value is kept and applies once it is a
// root itself.
float Canvas::ScaleFactor() const {
    const Canvas* root = IsRootCanvas() ? this : RootCanvas();
    return root != nullptr ? root->m_ScaleFactor : m_ScaleFactor;
}

void Canvas::SetScaleFactor(float factor) {
    // DriveRoot divides the screen size by this factor, so zero, negative, infinite and NaN values
    // must not get through. The old factor stays in place.
    if (!std::isfinite(factor) || factor <= 0) {
        const GameObject* go = GetGameObject();
        Debug::LogError(fmt::format("Canvas '{}': scale factor {} refused; it must be a positive number",
                                    go != nullptr ? go->Path() : Name(), factor));
        return;
    }
    if (m_ScaleFactor != factor) {
        m_ScaleFactor = factor;
        DriveRoot();
    }
}

float Canvas::ReferencePixelsPerUnit() const {
    const Canvas* root = IsRootCanvas() ? this : RootCanvas();
    return root != nullptr ? root->m_ReferencePixelsPerUnit : m_ReferencePixelsPerUnit;
}

void Canvas::SetReferencePixelsPerUnit(float pixelsPerUnit) {
    // Unusable values are ignored without a log entry, and an unchanged value does not cause a
    // rebuild.
    if (!std::isfinite(pixelsPerUnit) || pixelsPerUnit <= 0 || pixelsPerUnit == m_ReferencePixelsPerUnit) {
        return;
    }
    m_ReferencePixelsPerUnit = pixelsPerUnit;
    UiSystem::NoteChange();
}

Canvas* Canvas::RootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    const GameObject* go = GetGameObject();
    // Climbs to the very top instead of stopping at the first canvas, so the highest active one
    // wins. Inactive canvases are passed over. With none above, the result is this canvas.
    for (go = go != nullptr ? go->Parent() : nullptr; go != nullptr; go = go->Parent()) {
        if (auto* canvas = go->GetComponent<Canvas>(); canvas != nullptr && canvas->IsActive()) {
            root = canvas;
        }
    }
    return root;
}

bool Canvas::IsRootCanvas() const {
    // The climb is repeated only after the counter has moved. Code that changes which canvas is a
    // root must raise g_topology, or this answer goes stale.
    if (rootCheckedAt_ != g_topology) {
        rootCheckedAt_ = g_topology;
        isRoot_ = RootCanvas() == this;
    }
    return isRoot_;
}

bool Canvas::FollowsScreen() const {
    return m_RenderMode != RenderMode::WorldSpace && IsRootCanvas();
}

// Does nothing for nested, inactive or world-space canvases, whose rectangles are not tied to the
// screen.
void Canvas::DriveRoot() {
    RectTransform* rect = GetRectTransform();
    if (rect == nullptr || !IsActive() || !FollowsScreen()) {
        return;
    }
    const float width = static_cast<float>(ScreenMetrics::Width());
    const float height = static_cast<float>(ScreenMetrics::Height());
    // On a 1920x1080 screen with factor 2, the size is 960x540, the position (960, 540) and the
    // scale 2, so the scaled rectangle again spans the full 1920x1080.
    rect->DriveAsRoot({width / m_ScaleFactor, height / m_ScaleFactor}, {width / 2, height / 2},
                      m_ScaleFactor);
}

void Canvas::OnEnable() {
    // Must come before DriveRoot, which asks IsRootCanvas and would otherwise get the answer
    // cached before this canvas was enabled.
    ++g_topology;
    enableOrder_ = ++g_enableCounter;
    UiSystem::AddCanvas(this);
    UiSystem::NoteChange();
    DriveRoot();
}

void Canvas::OnDisable() {
    // Canvases below this one may now be roots, so their cached answers have to expire.
    ++g_topology;
    UiSystem::RemoveCanvas(this);
    UiSystem::NoteChange();
}

void Canvas::OnTransformParentChanged() {
    // The new parent may sit under another canvas, or the old one may have; the root check is
    // renewed before DriveRoot relies on it.
    ++g_topology;
    UiSystem::NoteChange();
    DriveRoot();
}

// Leaves out the canvas's own transform, because Walk multiplies that in for the node it starts
// from.
Affine Canvas::ParentWorld() const {
    const GameObject* go = GetGameObject();
    const GameObject* parent = go != nullptr ? go->Parent() : nullptr;
    return parent != nullptr ? WorldAffine(parent->GetTransform()) : Affine{};
}

void Canvas::EnsureBuilt() {
    // The stamp belongs to the whole UI, so a change noted by any canvas makes this one rebuild
    // when it is next asked.
    if (built_ && builtStamp_ == UiSystem::ChangeStamp()) {
        return;
    }
    Build();
}

void Canvas::Build() {
    drawList_.Clear();
    entries_.clear();
    drawList_.sortingOrder = m_SortingOrder;
    // Each build gets a new version, even if the content comes out the same.
    drawList_.version = DrawList::NextVersion();
    // A canvas on a layer that no camera draws draws nothing, children and all.
    if (const GameObject* go = GetGameObject();
        go != nullptr && IsActive() && RenderLayers::IsVisible(go->Layer())) {
        Walk(*go, ParentWorld(), InheritedState());
    }
    // An inactive or hidden canvas is stamped too, so its empty list is kept until the next
    // change.
    builtStamp_ = UiSystem::ChangeStamp();
    built_ = true;
}

// A nested canvas that draws itself is still faded and shielded by the canvas groups above it.
Canvas::WalkState Canvas::InheritedState() const {
    // Clipping is not gathered here: `clipped` stays false, so masks above the canvas do not cut
    // what it draws itself.
    WalkState state;
    const GameObject* go = GetGameObject();
    for (go = go != nullptr ? go->Parent() : nullptr; go != nullptr; go = go->Parent()) {
        bool stop = false;
        for (const auto& component : go->Components()) {
            const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            if (group == nullptr || !group->IsActive()) {
                continue;
            }
            // Fades multiply: two groups at 0.5 above the canvas give 0.25.
            state.alpha *= group->Alpha();
            state.blocks = state.blocks && group->BlocksRaycasts();
            // The climb stops only after the remaining components of this object have been looked
            // at.
            stop = stop || group->IgnoreParentGroups();
        }
        if (stop) {
            break;
        }
    }
    return state;
}

void Canvas::Walk(const GameObject& node, const Affine& parent, WalkState state) {
    const Transform* transform = node.GetTransform();
    const Affine world = parent * LocalAffine(*transform);
    Graphic* graphic = nullptr;
    // An effect applies to the graphic on its own object and is not handed down, unlike fade and
    // clipping.
    state.effect = nullptr;
    const auto& components = node.Components();
    for (size_t i = 1; i < components.size(); ++i) {
        auto* behaviour = dynamic_cast<UIBehaviour*>(components[i].get());
        // A disabled component has no influence. A nested canvas that is disabled is therefore
        // passed over as well, and its children are drawn as part of this canvas.
        if (behaviour == nullptr || !behaviour->IsActive()) {
            continue;
        }
        if (auto* group = dynamic_cast<CanvasGroup*>(behaviour)) {
            // A group that ignores its parents replaces the inherited fade; others multiply it, so
            // 0.5 above and 0.4 here give 0.2. Blocking of raycasts follows the same pattern.
            state.alpha = group->IgnoreParentGroups() ? group->Alpha() : state.alpha * group->Alpha();
            state.blocks = group->IgnoreParentGroups() ? group->BlocksRaycasts()
                                                       : state.blocks && group->BlocksRaycasts();
        } else if (dynamic_cast<RectMask2D*>(behaviour) != nullptr) {
            if (const auto* rect = dynamic_cast<const RectTransform*>(transform)) {
                const Rect r = rect->GetRect();
                const Vector2 quad[4] = {
                    Flat(world.Apply({r.XMin(), r.YMin(), 0})), Flat(world.Apply({r.XMin(), r.YMax(), 0})),
                    Flat(world.Apply({r.XMax(), r.YMax(), 0})), Flat(world.Apply({r.XMax(), r.YMin(), 0}))};
                // Clipping works on upright rectangles, so a rotated mask clips to the box around
                // it. A mask inside another can only narrow the area.
                const Rect area = Bounds(quad);
                state.clip = state.clipped ? Intersect(state.clip, area) : area;
                state.clipped = true;
            }
        } else if (auto* canvas = dynamic_cast<Canvas*>(behaviour)) {
            // A nested canvas that sorts by itself, or whose layer is not drawn, is left out with
            // its whole subtree. The comparison with `this` keeps the canvas from skipping itself
            // at the start of the walk.
            if (canvas != this && (canvas->OverrideSorting() || !RenderLayers::IsVisible(node.Layer()))) {
                return;
            }
        } else if (auto* effect = dynamic_cast<UIEffect*>(behaviour)) {
            state.effect = effect;
        } else if (auto* g = dynamic_cast<Graphic*>(behaviour); g != nullptr && graphic == nullptr) {
            graphic = g;
        }
    }
    // Waits until all components have been read, so a group, mask or effect counts for the graphic
    // on the same object whichever comes first.
    if (graphic != nullptr) {
        Emit(*graphic, world, state);
    }
    for (const auto& child : node.Children()) {
        // The object's own flag is enough, since the walk reaches a child only through parents
        // that are active.
        if (child->ActiveSelf()) {
            Walk(*child, world, state);
        }
    }
}

void Canvas::Emit(Graphic& graphic, const Affine& world, const WalkState& state) {
    const RectTransform* rect = graphic.GetRectTransform();
    if (rect == nullptr) {
        return;
    }
    GraphicEntry entry;
    entry.graphic = &graphic;
    const Rect r = rect->GetRect();
    // Corners run around the rectangle: bottom left, top left, top right, bottom right in its own
    // axes. Rotation and scale are already included.
    entry.quad[0] = Flat(world.Apply({r.XMin(), r.YMin(), 0}));
    entry.quad[1] = Flat(world.Apply({r.XMin(), r.YMax(), 0}));
    entry.quad[2] = Flat(world.Apply({r.XMax(), r.YMax(), 0}));
    entry.quad[3] = Flat(world.Apply({r.XMax(), r.YMin(), 0}));
    const auto* maskable = dynamic_cast<const MaskableGraphic*>(&graphic);
    // A graphic that is not maskable ignores the masks above it and is never culled.
    entry.clipped = state.clipped && maskable != nullptr && maskable->Maskable();
    entry.clip = state.clip;
    entry.culled = entry.clipped && !Touches(Bounds(entry.quad), entry.clip);
    entry.blocksRaycasts = state.blocks;
    // Depth is the position in walk order: a parent comes before its children and earlier siblings
    // before later ones. It has to be read before the entry is added, so the first graphic gets 0.
    entry.depth = static_cast<int>(entries_.size());
    entries_.push_back(entry);
    // A culled graphic keeps its entry but adds no vertices.
    if (!entry.culled) {
        Draw(graphic, world, state, entry.clipped);
    }
}

DrawBatch Canvas::BatchKey(const Graphic& graphic, const WalkState& state, bool clipped) const {
    DrawBatch key;
    key.texture = graphic.MainTexture();
    key.filter = graphic.TextureFilter();
    // Without a material, the shader and tint keep the defaults of DrawBatch.
    if (const Material* material = graphic.GetMaterial()) {
        key.shader = material->GetShader()->Kind();
        key.tint = material->GetColor();
    }
    if (state.effect != nullptr) {
        key.effect = state.effect->Parameters();
    }
    key.clipped = clipped;
    if (clipped) {
        key.clip = state.clip;
    }
    return key;
}

void Canvas::Draw(const Graphic& graphic, const Affine& world, const WalkState& state, bool clipped) {
    const std::vector<UIVertex>& vertices = graphic.MeshVertices();
    const std::vector<uint32_t>& indices = graphic.MeshIndices();
    const Color renderer = graphic.RendererColor();
    const Color factor{renderer.r, renderer.g, renderer.b,
                       renderer.a * graphic.RendererAlpha() * state.alpha};
    // Fully faded graphics are dropped here, after their entry was recorded, so `alpha` 0 saves
    // the drawing but does not remove the entry.
    if (vertices.empty() || indices.empty() || factor.a <= 0) {
        return;
    }
    DrawBatch key = BatchKey(graphic, state, clipped);
    // A text whose material carries an outline or a shadow is drawn as several copies of its glyphs.
    static const GlyphCopy face;
    // Ordinary graphics run through the loop below once, with a default copy. It is static so that
    // the span always points at something alive.
    std::span<const GlyphCopy> copies(&face, 1);
    const Material* material = graphic.GetMaterial();
    const auto* text = material != nullptr && TextEffectCopies::HasEffects(*material)
                           ? dynamic_cast<const TextGraphic*>(&graphic)
                           : nullptr;
    if (text != nullptr) {
        // Length of the transformed x axis on the screen, which gives the scale even under
        // rotation: at 90 degrees and scale 2 the two terms are 0 and 2, so the result is 2. A
        // font size of 20 is then passed as 40.
        const float scale = std::hypot(world.m[0][0], world.m[1][0]);
        TextEffectCopies::Build(*material, static_cast<float>(text->FontSize()) * scale, glyphCopies_);
        // The span views the member buffer, so glyphCopies_ must not change until the loop is
        // done.
        copies = glyphCopies_;
    }
    const auto first = static_cast<uint32_t>(drawList_.indices.size());
    // Starting from opposite infinities lets the first vertex set all four bounds.
    float xMin = INFINITY, yMin = INFINITY, xMax = -INFINITY, yMax = -INFINITY;
    for (const GlyphCopy& copy : copies) {
        // Mesh indices count from the graphic's own first vertex and are shifted to its place in
        // the shared list. With 4 vertices already stored, index 2 becomes 6. Each copy needs its
        // own base.
        const auto base = static_cast<uint32_t>(drawList_.vertices.size());
        for (const UIVertex& v : vertices) {
            const Vector3 p = world.Apply(v.position);
            Color32 color = Multiply(v.color, factor);
            if (copy.recolour) {
                // A recoloured copy drops the glyph's colour but keeps its fade: starting from
                // white, the result is the copy's colour, and an alpha of 128 with a copy alpha of
                // 0.5 gives 64.
                const Color32 tone = Multiply({255, 255, 255, color.a}, copy.color);
                color = tone;
            }
            // The copy's offset is added after the world transform, so it is not scaled or rotated
            // again.
            const DrawVertex out{p.x + copy.dx, p.y + copy.dy, v.uv0.x, v.uv0.y, color};
            xMin = std::min(xMin, out.x);
            xMax = std::max(xMax, out.x);
            yMin = std::min(yMin, out.y);
            yMax = std::max(yMax, out.y);
            drawList_.vertices.push_back(out);
        }
        for (const uint32_t index : indices) {
            drawList_.indices.push_back(base + index);
        }
    }
    key.bounds = Rect::MinMaxRect(xMin, yMin, xMax, yMax);
    const auto count = static_cast<uint32_t>(drawList_.indices.size()) - first;
    // Only the last batch is considered, because joining an earlier one would change what is
    // painted over what: kinds A, B, A give three batches. The new indices directly follow those
    // of the last batch, so raising its count is enough.
    if (!drawList_.batches.empty() && SameBatch(drawList_.batches.back(), key)) {
        DrawBatch& last = drawList_.batches.back();
        last.indexCount += count;
        last.bounds = Union(last.bounds, key.bounds);
        return;
    }
    key.firstIndex = first;
    key.indexCount = count;
    drawList_.batches.push_back(std::move(key));
}

}  // namespace Platform::UI
