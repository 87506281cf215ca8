// The scene's event system: its settings for pointer input (the drag threshold in pixels) and what scripts
// ask of input (is a pointer over the interface, which object is selected). Pointer events reach the
// interface whether or not a scene has one; the first enabled one is the current. Main thread only.
#pragma once

#include "platform/engine/ref.h"
#include "platform/ui/ui_behaviour.h"

namespace Platform::UI {

class EventSystem : public UIBehaviour {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    static EventSystem* Current();

    int PixelDragThreshold() const { return m_DragThreshold; }
    // Kept at 0 or more.
    void SetPixelDragThreshold(int pixels);
    GameObject* CurrentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(GameObject* go) { selected_.Reset(go); }
    bool IsPointerOverGameObject(int pointerId = -1) const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    int m_DragThreshold = 10;
    Ref<GameObject> selected_;
};

}  // namespace Platform::UI
