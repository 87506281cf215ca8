// Settings for a whole subtree of the interface: an alpha that multiplies everything drawn below it,
// whether the controls below are interactable and whether pointers can hit anything below. Groups nest;
// one that ignores its parent groups starts afresh. Main thread only.
#pragma once

#include "platform/ui/ui_behaviour.h"

namespace Platform::UI {

class CanvasGroup : public UIBehaviour {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    // Always within 0..1.
    float Alpha() const { return m_Alpha; }
    void SetAlpha(float alpha);
    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable);
    bool BlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool blocks);
    bool IgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore);

    // Whether the groups at and above `go` let its controls be used.
    static bool AllowsInteraction(const GameObject* go);

    void OnEnable() override;
    void OnDisable() override;

  private:
    float m_Alpha = 1;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

}  // namespace Platform::UI
