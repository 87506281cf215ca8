// A switch that a tap turns on and off, showing its state by its check mark graphic (drawn at full or no
// renderer alpha) and raising its value-changed event. In a toggle group, turning it on turns the others
// off, and the last one on cannot be turned off unless the group allows it. Main thread only.
#pragma once

#include <memory>

#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/ui/selectable.h"
#include "platform/ui/toggle_group.h"
#include "platform/ui/value_changed_event.h"

namespace Platform::UI {

class ToggleEvent : public ValueChangedEvent<bool> {
  public:
    using ValueChangedEvent<bool>::ValueChangedEvent;
};

const TypeInfo& DescribeType(std::type_identity<ToggleEvent>);

class Toggle : public Selectable, public IPointerClickHandler {
  public:
    enum class ToggleTransition : int { None = 0, Fade = 1 };

    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    bool IsOn() const { return m_IsOn; }
    // Raises the value-changed event when the value changes (and the group lets it).
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    ToggleGroup* Group() const { return m_Group.Get(); }
    void SetGroup(ToggleGroup* group);
    Graphic* CheckGraphic() const { return m_Graphic.Get(); }
    void SetCheckGraphic(Graphic* graphic);
    ToggleTransition GetToggleTransition() const { return m_ToggleTransition; }
    void SetToggleTransition(ToggleTransition transition) { m_ToggleTransition = transition; }

    Event<bool>& OnValueChanged() { return onValueChanged_; }
    std::shared_ptr<ToggleEvent> ValueChanged();

    void OnPointerClick(PointerEventData& data) override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class ToggleGroup;
    void Set(bool on, bool sendCallback);
    void ShowCheck(bool instant);

    bool m_IsOn = false;
    Ref<ToggleGroup> m_Group;
    Ref<Graphic> m_Graphic;
    ToggleTransition m_ToggleTransition = ToggleTransition::Fade;
    Event<bool> onValueChanged_;
    ToggleEvent valueChangedEvent_{onValueChanged_};
    ToggleGroup* registeredWith_ = nullptr;
};

const TypeInfo& DescribeType(std::type_identity<Toggle::ToggleTransition>);

}  // namespace Platform::UI
