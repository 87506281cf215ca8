/*
 * Puts a sorting order on an object through a canvas of its own, adding that canvas only below
 * another one.
 */
#include "platform/effects/sorting_canvas.h"

#include "platform/ui/canvas.h"

namespace Platform::Effects {
namespace {

bool InsideCanvas(const GameObject& object) {
    // Starts at the parent, since Apply has already looked for a canvas on the object itself.
    for (const GameObject* go = object.Parent(); go != nullptr; go = go->Parent()) {
        if (go->GetComponent<UI::Canvas>() != nullptr) {
            return true;
        }
    }
    return false;
}

}  // namespace

void SortingCanvas::Apply(GameObject& object, int order) {
    auto* canvas = object.GetComponent<UI::Canvas>();
    if (canvas == nullptr) {
        if (!InsideCanvas(object)) {
            return;
        }
        canvas = object.AddComponent<UI::Canvas>();
    }
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(order);
}

}  // namespace Platform::Effects
