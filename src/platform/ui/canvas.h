// A canvas: the root of a tree of interface elements that is drawn as one draw list. A root canvas in
// screen-space overlay mode covers the screen: its rectangle is the screen divided by the scale factor
// (which a canvas scaler sets), its pivot at the screen's centre, one canvas unit scale-factor pixels.
// Camera mode is drawn like overlay (there are no cameras headless); a world-space canvas keeps its own
// rectangle and is drawn where its transform puts it, one world unit a pixel. A nested canvas is part of
// its parent's list unless it overrides the sorting, when it draws as a list of its own (still faded and
// shielded by the canvas groups above it; masks above it do not clip it). Lists draw in sorting order
// (then in the order the canvases were enabled). A canvas whose object is on a layer that no camera draws
// (platform/engine/render_layers.h) draws nothing, and nothing below it. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/event.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"
#include "platform/ui/affine.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/text_effect_copies.h"
#include "platform/ui/ui_behaviour.h"

namespace Platform::UI {

class Graphic;

enum class RenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

const TypeInfo& DescribeType(std::type_identity<RenderMode>);

// One drawn graphic as the raycaster sees it: its rectangle on screen (y up), the clip of masks above it
// and whether canvas groups let pointers hit it.
struct GraphicEntry {
    Graphic* graphic = nullptr;
    Vector2 quad[4];  // bottom left, top left, top right, bottom right, in screen pixels (y up)
    bool clipped = false;
    Rect clip;  // screen pixels, y up
    bool blocksRaycasts = true;
    bool culled = false;  // wholly outside its clip: neither drawn nor hit
    int depth = 0;        // draw order within the canvas
};

class Canvas : public UIBehaviour {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    RenderMode GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(RenderMode mode);
    int SortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order);
    bool OverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool overrideSorting);
    // A nested canvas takes its root's.
    float ScaleFactor() const;
    // Refused (with a log line) unless positive and finite.
    void SetScaleFactor(float factor);
    float ReferencePixelsPerUnit() const;
    void SetReferencePixelsPerUnit(float pixelsPerUnit);
    bool PixelPerfect() const { return m_PixelPerfect; }
    void SetPixelPerfect(bool on) { m_PixelPerfect = on; }

    // No enabled canvas above it.
    bool IsRootCanvas() const;
    Canvas* RootCanvas() const;
    // Root canvases and nested ones that override the sorting.
    bool DrawsItself() const { return IsRootCanvas() || m_OverrideSorting; }

    // Raised every frame just before the canvases are laid out and drawn.
    static Event<>& WillRenderCanvases();
    static void ForceUpdateCanvases();

    // The list as last built, and the drawn graphics in draw order.
    const DrawList& GetDrawList() const { return drawList_; }
    const std::vector<GraphicEntry>& Entries() const { return entries_; }
    // Builds the draw list now if anything drawn or placed changed since the last build.
    void EnsureBuilt();
    // A root overlay canvas follows the screen.
    void DriveRoot();
    uint64_t EnableOrder() const { return enableOrder_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

  protected:
    void OnAttached() override;

  private:
    struct WalkState;
    void Build();
    WalkState InheritedState() const;
    void Walk(const GameObject& node, const Affine& parent, WalkState state);
    void Emit(Graphic& graphic, const Affine& world, const WalkState& state);
    void Draw(const Graphic& graphic, const Affine& world, const WalkState& state, bool clipped);
    DrawBatch BatchKey(const Graphic& graphic, const WalkState& state, bool clipped) const;
    Affine ParentWorld() const;
    bool FollowsScreen() const;

    RenderMode m_RenderMode = RenderMode::ScreenSpaceOverlay;
    int m_SortingOrder = 0;
    bool m_OverrideSorting = false;
    float m_ScaleFactor = 1;
    float m_ReferencePixelsPerUnit = 100;
    bool m_PixelPerfect = false;

    DrawList drawList_;
    // The glyph copies of the text being drawn, kept for the next text with effects.
    std::vector<GlyphCopy> glyphCopies_;
    std::vector<GraphicEntry> entries_;
    uint64_t builtStamp_ = 0;
    bool built_ = false;
    uint64_t enableOrder_ = 0;
    mutable uint64_t rootCheckedAt_ = 0;
    mutable bool isRoot_ = true;
};

}  // namespace Platform::UI
