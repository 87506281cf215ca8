/*
 * Implements a per-object group that fades, disables or shields the interface below it. The
 * setters store a value only when it differs and then notify UiSystem, so assigning the same value
 * again costs nothing. Enabling and disabling notify too, because AllowsInteraction skips inactive
 * groups.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"
#include "platform/tween/ui_tween_shortcuts.h"
#include "platform/ui/ui_system.h"

namespace Platform::UI {
namespace {

// For changes beyond alpha, which raises only the first note: the interaction test never reads
// alpha.
void Changed() {
    UiSystem::NoteChange();
    UiSystem::NoteGroupChange();
}

}  // namespace

const TypeInfo& CanvasGroup::StaticType() {
    using G = CanvasGroup;
    static const TypeInfo type =
        TypeBuilder<G>("Engine.CanvasGroup")
            .Base<UIBehaviour>()
            .Extension<Motion::UiTweenShortcuts>()  // its tween shortcuts, as methods
            .Creatable()
            .SerializedProperty("alpha", &G::Alpha, &G::SetAlpha)
            .SerializedProperty("interactable", &G::Interactable, &G::SetInteractable)
            .SerializedProperty("blocksRaycasts", &G::BlocksRaycasts, &G::SetBlocksRaycasts)
            .SerializedProperty("ignoreParentGroups", &G::IgnoreParentGroups, &G::SetIgnoreParentGroups)
            .Build();
    return type;
}

const TypeInfo& CanvasGroup::GetTypeInfo() const {
    return StaticType();
}

void CanvasGroup::SetAlpha(float alpha) {
    // NaN needs its own case: std::clamp would pass it through, and as NaN differs from itself,
    // every later call would count as a change.
    alpha = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
    if (alpha != m_Alpha) {
        m_Alpha = alpha;
        UiSystem::NoteChange();
    }
}

void CanvasGroup::SetInteractable(bool interactable) {
    if (interactable != m_Interactable) {
        m_Interactable = interactable;
        Changed();
    }
}

void CanvasGroup::SetBlocksRaycasts(bool blocks) {
    if (blocks != m_BlocksRaycasts) {
        m_BlocksRaycasts = blocks;
        Changed();
    }
}

void CanvasGroup::SetIgnoreParentGroups(bool ignore) {
    if (ignore != m_IgnoreParentGroups) {
        m_IgnoreParentGroups = ignore;
        Changed();
    }
}

void CanvasGroup::OnEnable() {
    Changed();
}

void CanvasGroup::OnDisable() {
    Changed();
}

// Climbs from `go` to the root and stops at the first active group that is not interactable. With
// no groups, or a null `go`, the answer is true.
bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    for (; go != nullptr; go = go->Parent()) {
        bool stop = false;
        for (const auto& component : go->Components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            if (group == nullptr || !group->IsActive()) {
                continue;
            }
            if (!group->Interactable()) {
                return false;
            }
            // Only noted here, so that another group on the same object can still refuse before
            // the climb ends.
            stop = stop || group->IgnoreParentGroups();
        }
        if (stop) {
            return true;
        }
    }
    return true;
}

}  // namespace Platform::UI
