// Makes the toggles that name it behave as one choice: turning one on turns the others off, and unless
// switching off is allowed, one of them stays on (the first, when none is on at start). Main thread only.
#pragma once

#include <vector>

#include "platform/ui/ui_behaviour.h"

namespace Platform::UI {

class Toggle;

class ToggleGroup : public UIBehaviour {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    bool AllowSwitchOff() const { return m_AllowSwitchOff; }
    void SetAllowSwitchOff(bool allow) { m_AllowSwitchOff = allow; }

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Turns every other toggle of the group off, with their callbacks when `sendCallback`.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    bool AnyTogglesOn() const;
    // Whether a toggle other than `except` is on.
    bool AnyOtherOn(const Toggle* except) const;
    std::vector<Toggle*> ActiveToggles() const;
    // Turns all off, even when switching off is not allowed.
    void SetAllTogglesOff(bool sendCallback = true);
    // Turns the first toggle on when none is and switching off is not allowed.
    void EnsureValidState();

    void Start() override;
    void OnDisable() override;

  private:
    friend class Toggle;
    bool m_AllowSwitchOff = false;
    std::vector<Toggle*> toggles_;
    bool clearing_ = false;
};

}  // namespace Platform::UI
