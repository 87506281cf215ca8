// The interface's work in each engine frame. In the input phase (before the updates) it replays and
// dispatches pointer input. In the render phase (after the scripts' late updates) it raises "will render
// canvases", lets the canvas scalers and canvases follow the screen, runs the layout pass over the dirty
// rectangles (until their size signals stop changing things, a few rounds at most), rebuilds the meshes of
// changed graphics and the draw lists of canvases where anything changed. An unchanged frame does no
// layout, no mesh and no draw-list work and allocates nothing. Components register themselves; nothing
// here owns them. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

namespace Platform::UI {

class Canvas;
class CanvasScaler;
class Graphic;
class RectTransform;
struct DrawList;

class UiSystem {
  public:
    UiSystem() = delete;

    // Joins the engine's frame phases; later calls do nothing.
    static void EnsureInstalled();

    static void AddCanvas(Canvas* canvas);
    static void RemoveCanvas(Canvas* canvas);
    static void AddScaler(CanvasScaler* scaler);
    static void RemoveScaler(CanvasScaler* scaler);
    static void QueueLayout(RectTransform* rect);
    static void QueueRebuild(Graphic* graphic);
    // Something drawn changed (a graphic's mesh or colour, a group's alpha, a mask, a canvas).
    static void NoteChange();
    // Changes whenever anything drawn or any transform changed.
    static uint64_t ChangeStamp();
    // Changes whenever a canvas group's interactable or blocking changed.
    static uint64_t GroupVersion() { return groupVersion_; }
    static void NoteGroupChange() { ++groupVersion_; }

    static void RunInputPhase();
    static void RunRenderPhase();
    // The layout pass on its own, now (Canvas.ForceUpdateCanvases and tests).
    static void UpdateLayout();
    // Layout, meshes and draw lists now, without the frame's event or input.
    static void ForceUpdateCanvases();

    // Sorts the drawing canvases again (the raycaster, between render phases).
    static void UpdateDrawOrder() { SortCanvases(); }

    // The canvases that draw (root canvases and nested ones that sort themselves), lowest sorting order
    // first, as of the last render phase; what the raycaster walks backwards.
    static const std::vector<Canvas*>& DrawOrder();
    // Their draw lists in the same order, as of the last render phase; a canvas disabled since is left out.
    static const std::vector<const DrawList*>& DrawLists();

    // Drops queued work and input state (an engine stopped).
    static void Reset();

  private:
    static void DriveCanvases();
    static void RebuildGraphics();
    static void SortCanvases();
    static void BuildDrawLists();

    static inline uint64_t changes_ = 0;
    static inline uint64_t groupVersion_ = 0;
};

}  // namespace Platform::UI
