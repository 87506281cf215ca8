/*
 * Finds the graphics under a screen point, topmost first. RaycastAll brings the draw order up to
 * date and walks the canvases backwards; each one with an active raycaster then has its entries
 * tested backwards by Raycast, which appends hits to the shared result list. The geometric tests
 * work on the screen quads and clip rectangles stored in the canvas's entries.
 */
#include "platform/ui/graphic_raycaster.h"

#include "platform/engine/type_builder.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

namespace Platform::UI {
namespace {

// Positive when the turn from o through a to b is counterclockwise with y up, negative when
// clockwise, 0 when the points are in line. For (0,0), (1,0), (0,1) it gives 1.
float Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Inside the quad (edges included), whichever way round its corners go.
bool Contains(const Vector2 (&quad)[4], Vector2 p) {
    // A point inside a convex quad lies on the same side of all four edges. For the unit square,
    // (0.5, 0.5) gives -0.5 each time, while (2, 0.5) gives -2 at the left edge and +1 at the
    // right, so it is outside. A 0 sets neither flag, which lets edges count as inside.
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 4; ++i) {
        const float side = Cross(quad[i], quad[(i + 1) % 4], p);
        negative = negative || side < 0;
        positive = positive || side > 0;
    }
    return !(negative && positive);
}

// A rectangle seen from the front has its corners (bottom left, top left, top right) going clockwise on
// screen.
bool FacesAway(const Vector2 (&quad)[4]) {
    // Corners (0,0), (0,1), (1,1) give -1 and face the viewer; mirrored to (1,0), (1,1), (0,1)
    // they give +1.
    return Cross(quad[0], quad[1], quad[2]) > 0;
}

bool InClip(const GraphicEntry& entry, Vector2 p) {
    return !entry.clipped || (p.x >= entry.clip.XMin() && p.x <= entry.clip.XMax() &&
                              p.y >= entry.clip.YMin() && p.y <= entry.clip.YMax());
}

}  // namespace

const TypeInfo& GraphicRaycaster::StaticType() {
    using G = GraphicRaycaster;
    static const TypeInfo type = TypeBuilder<G>("Engine.UI.GraphicRaycaster")
                                     .Base<UIBehaviour>()
                                     .Creatable()
                                     .SerializedProperty("ignoreReversedGraphics", &G::IgnoreReversedGraphics,
                                                         &G::SetIgnoreReversedGraphics)
                                     .Build();
    return type;
}

const TypeInfo& GraphicRaycaster::GetTypeInfo() const {
    return StaticType();
}

void GraphicRaycaster::Raycast(Canvas& canvas, Vector2 p, std::vector<RaycastResult>& results) const {
    // Must come before the entries are read, as they hold the quads and clips tested below.
    canvas.EnsureBuilt();
    const std::vector<GraphicEntry>& entries = canvas.Entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const GraphicEntry& entry = *it;
        const Graphic* graphic = entry.graphic;
        // The graphic's own virtual Raycast comes last, so it is asked only about points already
        // inside its quad and clip.
        if (!entry.blocksRaycasts || entry.culled || !graphic->RaycastTarget() || !InClip(entry, p) ||
            !Contains(entry.quad, p)) {
            continue;
        }
        if ((m_IgnoreReversedGraphics && FacesAway(entry.quad)) || !graphic->Raycast(p)) {
            continue;
        }
        RaycastResult hit;
        hit.gameObject.Reset(graphic->GetGameObject());
        hit.sortingOrder = canvas.SortingOrder();
        hit.depth = entry.depth;
        // Counts across canvases, because the list is cleared once per RaycastAll: after 3 hits on
        // upper canvases, the next hit gets index 3.
        hit.index = static_cast<int>(results.size());
        hit.screenPosition = p;
        results.push_back(hit);
    }
}

void GraphicRaycaster::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) {
    results.clear();
    UiSystem::UpdateDrawOrder();
    const std::vector<Canvas*>& order = UiSystem::DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Canvas* canvas = *it;
        // A canvas without an active raycaster is passed over, so its graphics neither receive the
        // pointer nor hide those below.
        const auto* raycaster = canvas->GetComponent<GraphicRaycaster>();
        if (raycaster != nullptr && raycaster->IsActive()) {
            raycaster->Raycast(*canvas, screenPoint, results);
        }
    }
}

}  // namespace Platform::UI
