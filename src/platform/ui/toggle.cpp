/*
 * Keeps a switch's on/off value in step with its check mark, its event and its toggle group. Taps
 * and both public setters end in Set, which asks the group whether the change is allowed, stores
 * the value, lets the group turn the others off, fades the check mark and then raises the event.
 * Group rules follow registeredWith_, which is set only while the toggle is registered; m_Group
 * merely remembers which group to join on enabling. OnEnable joins through SetGroup and OnDisable
 * leaves again.
 */
#include "platform/ui/toggle.h"

#include <exception>

#include "platform/engine/debug.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/toggle_group.h"

namespace Platform::UI {
namespace {

constexpr float FADE_SECONDS = 0.1f;

}  // namespace

const TypeInfo& DescribeType(std::type_identity<ToggleEvent>) {
    static const TypeInfo type = DescribeValueChangedEvent<ToggleEvent, bool>("Engine.UI.Toggle.ToggleEvent");
    return type;
}

const TypeInfo& DescribeType(std::type_identity<Toggle::ToggleTransition>) {
    static const TypeInfo type = DescribeEnum<Toggle::ToggleTransition>("Engine.UI.Toggle.ToggleTransition",
                                                                        {{"None", 0}, {"Fade", 1}});
    return type;
}

const TypeInfo& Toggle::StaticType() {
    using T = Toggle;
    static const TypeInfo type =
        TypeBuilder<T>("Engine.UI.Toggle")
            .Base<Selectable>()
            .Creatable()
            .SerializedProperty("isOn", &T::IsOn, &T::SetIsOn)
            .SerializedProperty(
                "group", [](const T& t) { return Ref<ToggleGroup>(t.Group()); },
                [](T& t, Ref<ToggleGroup> g) { t.SetGroup(g.Get()); })
            .SerializedProperty(
                "graphic", [](const T& t) { return Ref<Graphic>(t.CheckGraphic()); },
                [](T& t, Ref<Graphic> g) { t.SetCheckGraphic(g.Get()); })
            .SerializedProperty("toggleTransition", &T::GetToggleTransition, &T::SetToggleTransition)
            .Property("onValueChanged", [](const T& t) { return const_cast<T&>(t).ValueChanged(); })
            .Method("SetIsOnWithoutNotify", &T::SetIsOnWithoutNotify)
            .Build();
    return type;
}

const TypeInfo& Toggle::GetTypeInfo() const {
    return StaticType();
}

// The returned pointer shares ownership of the toggle but points at its member, so a script
// holding the event keeps the whole toggle alive. The toggle must itself be owned by a shared
// pointer.
std::shared_ptr<ToggleEvent> Toggle::ValueChanged() {
    return {shared_from_this(), &valueChangedEvent_};
}

void Toggle::Set(bool on, bool sendCallback) {
    if (on == m_IsOn) {
        return;
    }
    ToggleGroup* group = registeredWith_;
    // Refuses to turn off the last toggle that is on, unless the group allows it or is itself
    // clearing (clearing_).
    if (!on && group != nullptr && !group->AllowSwitchOff() && !group->clearing_ &&
        !group->AnyOtherOn(this)) {
        return;
    }
    // Must be stored before the group is told. With A on and B turned on, B already counts as on
    // when A gets Set(false), so AnyOtherOn(A) is true and A gives way; in the other order A would
    // refuse.
    m_IsOn = on;
    if (on && group != nullptr) {
        group->NotifyToggleOn(this, sendCallback);
    }
    // An inactive toggle changes its check mark at once, without a fade.
    ShowCheck(!IsActive());
    if (!sendCallback) {
        return;
    }
    // A handler that throws is logged, and the new value stays.
    try {
        onValueChanged_.Invoke(m_IsOn);
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
}

// Leaves the old group before joining the new one, so a toggle is in one list at a time. While
// inactive it only stores the group.
void Toggle::SetGroup(ToggleGroup* group) {
    if (registeredWith_ != nullptr) {
        registeredWith_->UnregisterToggle(this);
        registeredWith_ = nullptr;
    }
    m_Group.Reset(group);
    if (group != nullptr && IsActive()) {
        group->RegisterToggle(this);
        registeredWith_ = group;
        // A toggle that joins while on wins over those already on, which go off without callbacks.
        if (m_IsOn) {
            group->NotifyToggleOn(this, false);
        }
    }
}

void Toggle::SetCheckGraphic(Graphic* graphic) {
    m_Graphic.Reset(graphic);
    ShowCheck(true);
}

void Toggle::ShowCheck(bool instant) {
    if (Graphic* check = m_Graphic.Get()) {
        const bool fade = !instant && m_ToggleTransition == ToggleTransition::Fade;
        check->CrossFadeAlpha(m_IsOn ? 1.0f : 0.0f, fade ? FADE_SECONDS : 0.0f, true);
    }
}

void Toggle::OnPointerClick(PointerEventData& data) {
    if (data.button == InputButton::Left && IsInteractable()) {
        SetIsOn(!m_IsOn);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    SetGroup(m_Group.Get());
    ShowCheck(true);
}

void Toggle::OnDisable() {
    if (registeredWith_ != nullptr) {
        registeredWith_->UnregisterToggle(this);
        registeredWith_ = nullptr;
    }
    Selectable::OnDisable();
}

}  // namespace Platform::UI
