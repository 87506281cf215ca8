/*
 * Enforces the single choice among the toggles registered with it. Toggles add and remove
 * themselves, and one that turns on calls NotifyToggleOn, which sends Set(false) to the others.
 * Set in turn reads AllowSwitchOff, AnyOtherOn and clearing_ to decide whether a toggle may go
 * off. The list keeps raw pointers in order of registration, and that order decides which toggle
 * EnsureValidState favours.
 */
#include "platform/ui/toggle_group.h"

#include <algorithm>

#include "platform/engine/type_builder.h"
#include "platform/ui/toggle.h"

namespace Platform::UI {

const TypeInfo& ToggleGroup::StaticType() {
    using G = ToggleGroup;
    // The default of true belongs to SetAllTogglesOff, the method named just before it.
    static const TypeInfo type =
        TypeBuilder<G>("Engine.UI.ToggleGroup")
            .Base<UIBehaviour>()
            .Creatable()
            .SerializedProperty("allowSwitchOff", &G::AllowSwitchOff, &G::SetAllowSwitchOff)
            .Method("AnyTogglesOn", &G::AnyTogglesOn)
            .Method("SetAllTogglesOff", &G::SetAllTogglesOff)
            .Defaults({true})
            .Method("EnsureValidState", &G::EnsureValidState)
            .Method("ActiveToggles",
                    [](const G& g) {
                        std::vector<Ref<Toggle>> out;
                        for (Toggle* t : g.ActiveToggles()) {
                            out.emplace_back(t);
                        }
                        return out;
                    })
            .Build();
    return type;
}

const TypeInfo& ToggleGroup::GetTypeInfo() const {
    return StaticType();
}

// A toggle already listed is not added twice, so it keeps its place in the order.
void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) {
        toggles_.push_back(toggle);
    }
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    std::erase(toggles_, toggle);
}

// The toggle must already read as on, or the last-one rule would stop the others from going off.
void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    // A copy: turning a toggle off may run callbacks that change the group.
    const std::vector<Toggle*> toggles = toggles_;
    for (Toggle* other : toggles) {
        if (other != toggle && other->IsOn()) {
            other->Set(false, sendCallback);
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->IsOn(); });
}

bool ToggleGroup::AnyOtherOn(const Toggle* except) const {
    return std::any_of(toggles_.begin(), toggles_.end(),
                       [except](const Toggle* t) { return t != except && t->IsOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    std::copy_if(toggles_.begin(), toggles_.end(), std::back_inserter(on),
                 [](const Toggle* t) { return t->IsOn(); });
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    // Lifts the last-one rule in Toggle::Set for the length of the loop; without it the last
    // toggle on would refuse.
    clearing_ = true;
    const std::vector<Toggle*> toggles = toggles_;
    for (Toggle* toggle : toggles) {
        toggle->Set(false, sendCallback);
    }
    clearing_ = false;
}

// With none on, the earliest registered toggle goes on and raises its event. With several on, the
// first stays and the rest go off: if B and C of A, B, C are on, C is turned off. An empty group
// is left as it is.
void ToggleGroup::EnsureValidState() {
    if (!m_AllowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) {
        toggles_.front()->SetIsOn(true);
        return;
    }
    const std::vector<Toggle*> on = ActiveToggles();
    for (size_t i = 1; i < on.size(); ++i) {
        clearing_ = true;
        on[i]->Set(false, true);
        clearing_ = false;
    }
}

void ToggleGroup::Start() {
    EnsureValidState();
}

void ToggleGroup::OnDisable() {
    // Cuts the links back as well as the list, since Toggle::Set goes by registeredWith_ and would
    // otherwise still obey this group.
    for (Toggle* toggle : toggles_) {
        toggle->registeredWith_ = nullptr;
    }
    toggles_.clear();
}

}  // namespace Platform::UI
