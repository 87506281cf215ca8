/*
 * Runs the interface's share of each frame. Canvases, scalers, rectangles and graphics report here
 * as they appear or change, and the first report hooks the system into the engine's phases. The
 * input phase feeds the pointers; the render phase drives canvases, settles layout, rebuilds
 * graphics, sorts the canvases and collects their draw lists. All of it works on one shared State,
 * whose queues are filled at any time and emptied in that fixed order.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <exception>

#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/ref.h"
#include "platform/engine/render_layers.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_replay.h"
#include "platform/ui/pointer_dispatcher.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_behaviour.h"

namespace Platform::UI {
namespace {

// Size signals may change layout again (a fitter resizing what it watches); a few rounds settle any sane
// screen, and what is left goes on in the next frame rather than spinning here.
constexpr int MAX_LAYOUT_ROUNDS = 4;
// A rebuild may queue others (a text layout whose glyph texture moved lays every text out again); they
// are rebuilt in the same frame, within a few rounds.
constexpr int MAX_REBUILD_ROUNDS = 3;

// Canvases and scalers are raw pointers, valid only between their Add and Remove calls, while
// queued rectangles and graphics are held by Ref and checked for null on use. The vectors are
// members so that their storage is reused from frame to frame.
struct State {
    bool installed = false;
    bool inLayout = false;
    std::vector<Canvas*> canvases;
    std::vector<CanvasScaler*> scalers;
    std::vector<Ref<RectTransform>> pendingLayout;
    std::vector<Ref<RectTransform>> layingOut;
    std::vector<Ref<RectTransform>> changedRects;
    std::vector<Ref<Graphic>> pendingRebuild;
    std::vector<Ref<Graphic>> rebuilding;
    std::vector<Canvas*> drawOrder;
    std::vector<const DrawList*> drawLists;
};

State& S() {
    static State state;
    return state;
}

// Keeps one failing call from stopping the rest of the frame. Only exceptions derived from
// std::exception are caught.
template <typename F>
void Guarded(F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
}

// The rectangle's own listeners hear first, then the components of its object. Activity is tested
// just before each call, so a component that an earlier handler disabled is passed over.
void Signal(RectTransform& rect) {
    Guarded([&rect] { rect.SizeChanged().Invoke(); });
    GameObject* go = rect.GetGameObject();
    if (go == nullptr) {
        return;
    }
    // By index: a handler may add components.
    for (size_t i = 0; i < go->Components().size(); ++i) {
        auto* behaviour = dynamic_cast<UIBehaviour*>(go->Components()[i].get());
        if (behaviour != nullptr && behaviour->IsActive()) {
            Guarded([behaviour] { behaviour->OnRectTransformDimensionsChange(); });
        }
    }
}

}  // namespace

void UiSystem::EnsureInstalled() {
    State& s = S();
    if (s.installed) {
        return;
    }
    s.installed = true;
    Engine::InputPhase().Add([] { RunInputPhase(); });
    Engine::RenderPhase().Add([] { RunRenderPhase(); });
    Engine::Stopped().Add([] { Reset(); });
    RenderLayers::Changed().Add([] { NoteChange(); });
}

void UiSystem::AddCanvas(Canvas* canvas) {
    EnsureInstalled();
    std::vector<Canvas*>& canvases = S().canvases;
    if (std::find(canvases.begin(), canvases.end(), canvas) == canvases.end()) {
        canvases.push_back(canvas);
    }
}

// The canvas must still be alive here, as its draw list is found by address.
void UiSystem::RemoveCanvas(Canvas* canvas) {
    std::erase(S().canvases, canvas);
    std::erase(S().drawOrder, canvas);
    // A disabled canvas may be freed at the end of this frame; its list must not be handed out after it.
    std::erase(S().drawLists, &canvas->GetDrawList());
}

void UiSystem::AddScaler(CanvasScaler* scaler) {
    EnsureInstalled();
    std::vector<CanvasScaler*>& scalers = S().scalers;
    if (std::find(scalers.begin(), scalers.end(), scaler) == scalers.end()) {
        scalers.push_back(scaler);
    }
}

void UiSystem::RemoveScaler(CanvasScaler* scaler) {
    std::erase(S().scalers, scaler);
}

// Duplicates are not filtered; a rectangle queued twice is laid out twice.
void UiSystem::QueueLayout(RectTransform* rect) {
    EnsureInstalled();
    S().pendingLayout.emplace_back(rect);
}

void UiSystem::QueueRebuild(Graphic* graphic) {
    EnsureInstalled();
    S().pendingRebuild.emplace_back(graphic);
}

void UiSystem::NoteChange() {
    ++changes_;
}

// Either counter moving changes the sum: 3 and 10 give 13, and one NoteChange makes it 14. Equal
// stamps mean that nothing was noted in between.
uint64_t UiSystem::ChangeStamp() {
    return changes_ + Transform::ChangeCount();
}

void UiSystem::RunInputPhase() {
    // Replayed input goes in first, so the dispatcher handles it in the same frame. The separate
    // guards let the pointers run even if the replay throws.
    Guarded([] { InputReplay::InjectDue(); });
    Guarded([] { PointerDispatcher::Process(); });
}

void UiSystem::RunRenderPhase() {
    // Listeners run before the update, so what they change still shows in this frame.
    Guarded([] { Canvas::WillRenderCanvases().Invoke(); });
    ForceUpdateCanvases();
}

// The order matters: layout signals may queue graphics to rebuild, and the draw lists follow the
// sorted order.
void UiSystem::ForceUpdateCanvases() {
    DriveCanvases();
    UpdateLayout();
    RebuildGraphics();
    SortCanvases();
    BuildDrawLists();
}

void UiSystem::DriveCanvases() {
    State& s = S();
    // By index: a scaler or canvas may enable another one.
    for (size_t i = 0; i < s.scalers.size(); ++i) {
        CanvasScaler* scaler = s.scalers[i];
        Guarded([scaler] { scaler->Handle(); });
    }
    for (size_t i = 0; i < s.canvases.size(); ++i) {
        s.canvases[i]->DriveRoot();
    }
}

void UiSystem::UpdateLayout() {
    State& s = S();
    // A size handler may call ForceUpdateCanvases; the nested call skips layout, and the running
    // loop picks up what was queued.
    if (s.inLayout) {
        return;
    }
    s.inLayout = true;
    for (int round = 0; round < MAX_LAYOUT_ROUNDS && !s.pendingLayout.empty(); ++round) {
        // The swap leaves the pending queue empty, so requests made during this round wait for the
        // next one instead of growing the list being walked. If every round queues more, the
        // fourth is the last and the remainder stays pending.
        s.layingOut.swap(s.pendingLayout);
        for (const Ref<RectTransform>& ref : s.layingOut) {
            if (RectTransform* rect = ref.Get()) {
                rect->RunLayout([&s](RectTransform* changed) { s.changedRects.emplace_back(changed); });
            }
        }
        s.layingOut.clear();
        // Signals go out only after the whole round is laid out, so handlers do not see it half
        // done.
        for (size_t i = 0; i < s.changedRects.size(); ++i) {
            if (RectTransform* rect = s.changedRects[i].Get()) {
                Signal(*rect);
            }
        }
        s.changedRects.clear();
    }
    s.inLayout = false;
}

void UiSystem::RebuildGraphics() {
    State& s = S();
    for (int round = 0; round < MAX_REBUILD_ROUNDS && !s.pendingRebuild.empty(); ++round) {
        s.rebuilding.swap(s.pendingRebuild);
        for (const Ref<Graphic>& ref : s.rebuilding) {
            Graphic* graphic = ref.Get();
            // A graphic may be queued more than once or be brought up to date in the meantime; the
            // dirty test skips it then.
            if (graphic == nullptr || !graphic->IsVerticesDirty()) {
                continue;
            }
            if (!graphic->IsActive()) {
                // Rebuilt when it is enabled again.
                continue;
            }
            graphic->Rebuild();
        }
        s.rebuilding.clear();
    }
}

void UiSystem::SortCanvases() {
    State& s = S();
    s.drawOrder.clear();
    for (Canvas* canvas : s.canvases) {
        if (canvas->DrawsItself()) {
            s.drawOrder.push_back(canvas);
        }
    }
    // std::sort does not keep the order of equals, so EnableOrder breaks ties. As pairs of sorting
    // and enable order, (5, 1), (0, 3), (0, 2) become (0, 2), (0, 3), (5, 1).
    std::sort(s.drawOrder.begin(), s.drawOrder.end(), [](const Canvas* a, const Canvas* b) {
        if (a->SortingOrder() != b->SortingOrder()) {
            return a->SortingOrder() < b->SortingOrder();
        }
        return a->EnableOrder() < b->EnableOrder();
    });
}

// The lists are pointers into the canvases, good until the next update or until their canvas is
// removed.
void UiSystem::BuildDrawLists() {
    State& s = S();
    s.drawLists.clear();
    for (Canvas* canvas : s.drawOrder) {
        canvas->EnsureBuilt();
        s.drawLists.push_back(&canvas->GetDrawList());
    }
}

const std::vector<Canvas*>& UiSystem::DrawOrder() {
    return S().drawOrder;
}

const std::vector<const DrawList*>& UiSystem::DrawLists() {
    return S().drawLists;
}

// The installed flag is left set, as the phase handlers stay registered and a second installation
// would run each phase twice.
void UiSystem::Reset() {
    State& s = S();
    s.canvases.clear();
    s.scalers.clear();
    s.pendingLayout.clear();
    s.layingOut.clear();
    s.changedRects.clear();
    s.pendingRebuild.clear();
    s.rebuilding.clear();
    s.drawOrder.clear();
    s.drawLists.clear();
    PointerDispatcher::Reset();
    InputReplay::Clear();
}

}  // namespace Platform::UI
