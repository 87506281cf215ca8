/*
 * Turns pointer events, the control's own switch and the canvas groups above it into one selection
 * state, and shows that state as a tint on a graphic. Inputs only set flags and call Evaluate,
 * which picks the state and passes it to Show, the one place that stores it and starts the colour
 * fade. Setters that change only the look call Show directly with the current state. Update
 * re-evaluates when the shared canvas group version has changed.
 */
#include "platform/ui/selectable.h"

#include "platform/engine/type_builder.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_system.h"

namespace Platform::UI {

const TypeInfo& DescribeType(std::type_identity<ColorBlock>) {
    using C = ColorBlock;
    static const TypeInfo type = TypeBuilder<C>("Engine.UI.ColorBlock")
                                     .Struct()
                                     .Constructor<>()
                                     .ScriptField("normalColor", &C::normalColor)
                                     .ScriptField("highlightedColor", &C::highlightedColor)
                                     .ScriptField("pressedColor", &C::pressedColor)
                                     .ScriptField("selectedColor", &C::selectedColor)
                                     .ScriptField("disabledColor", &C::disabledColor)
                                     .ScriptField("colorMultiplier", &C::colorMultiplier)
                                     .ScriptField("fadeDuration", &C::fadeDuration)
                                     .Build();
    return type;
}

const TypeInfo& DescribeType(std::type_identity<Selectable::Transition>) {
    static const TypeInfo type = DescribeEnum<Selectable::Transition>(
        "Engine.UI.Selectable.Transition",
        {{"None", 0}, {"ColorTint", 1}, {"SpriteSwap", 2}, {"Animation", 3}});
    return type;
}

const TypeInfo& Selectable::StaticType() {
    using S = Selectable;
    static const TypeInfo type =
        TypeBuilder<S>("Engine.UI.Selectable")
            .Base<UIBehaviour>()
            .SerializedProperty("interactable", &S::Interactable, &S::SetInteractable)
            .SerializedProperty("transition", &S::GetTransition, &S::SetTransition)
            .SerializedProperty("colors", &S::Colors, &S::SetColors)
            .SerializedProperty(
                "targetGraphic", [](const S& s) { return Ref<Graphic>(s.TargetGraphic()); },
                [](S& s, Ref<Graphic> g) { s.SetTargetGraphic(g.Get()); })
            .Method("IsInteractable", &S::IsInteractable)
            .Build();
    return type;
}

const TypeInfo& Selectable::GetTypeInfo() const {
    return StaticType();
}

bool Selectable::IsInteractable() const {
    return m_Interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetGameObject());
}

void Selectable::SetInteractable(bool interactable) {
    if (interactable != m_Interactable) {
        m_Interactable = interactable;
        Evaluate(false);
    }
}

void Selectable::SetTransition(Transition transition) {
    // Evaluated as instant so that Show runs even though the state itself may be unchanged.
    m_Transition = transition;
    Evaluate(true);
}

void Selectable::SetColors(ColorBlock colors) {
    m_Colors = colors;
    // New colours do not alter the state, so the present one is simply shown again, without a
    // fade.
    Show(state_, true);
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    m_TargetGraphic.Reset(graphic);
    Show(state_, true);
}

void Selectable::OnPointerEnter(PointerEventData& /*data*/) {
    hovered_ = true;
    Evaluate(false);
}

void Selectable::OnPointerExit(PointerEventData& /*data*/) {
    hovered_ = false;
    Evaluate(false);
}

void Selectable::OnPointerDown(PointerEventData& data) {
    // Other buttons do not count as a press. OnPointerUp applies the same filter, so releasing the
    // right button does not end a left press.
    if (data.button == InputButton::Left) {
        pressed_ = true;
        Evaluate(false);
    }
}

void Selectable::OnPointerUp(PointerEventData& data) {
    if (data.button == InputButton::Left) {
        pressed_ = false;
        Evaluate(false);
    }
}

void Selectable::Awake() {
    // A graphic assigned earlier is kept; otherwise one on the same object is used. If there is
    // none, the state is still tracked but nothing is tinted.
    if (!m_TargetGraphic) {
        m_TargetGraphic.Reset(GetComponent<Graphic>());
    }
}

void Selectable::OnEnable() {
    // Taking the version before evaluating means the next Update does not repeat the work unless a
    // group has changed since.
    groupVersion_ = UiSystem::GroupVersion();
    Evaluate(true);
}

void Selectable::OnDisable() {
    // Both flags are dropped so that a control enabled again later does not start out highlighted
    // or pressed from an old pointer.
    hovered_ = false;
    pressed_ = false;
    // Evaluate is bypassed because IsInteractable requires an active and enabled control, which
    // could select the Disabled look here.
    Show(SelectionState::Normal, true);
}

void Selectable::Update() {
    // A canvas group above turned interaction on or off.
    if (groupVersion_ != UiSystem::GroupVersion()) {
        // Comparing a counter lets an idle control avoid asking about its canvas groups every
        // frame.
        groupVersion_ = UiSystem::GroupVersion();
        Evaluate(false);
    }
}

// Disabled outranks pressed, and pressed outranks highlighted, so a control held down keeps its
// pressed look when the pointer slides off. The flags are still updated while interaction is
// forbidden; once it is allowed again, a control under the pointer goes straight to Highlighted.
// Selected is not chosen here.
void Selectable::Evaluate(bool instant) {
    SelectionState state = SelectionState::Normal;
    if (!IsInteractable()) {
        state = SelectionState::Disabled;
    } else if (pressed_) {
        state = SelectionState::Pressed;
    } else if (hovered_) {
        state = SelectionState::Highlighted;
    }
    // An unchanged state is skipped so that a fade in progress is not restarted; an instant
    // request always goes through.
    if (state != state_ || instant) {
        Show(state, instant);
    }
}

void Selectable::Show(SelectionState state, bool instant) {
    // Stored before the early return, so CurrentSelectionState is right even without a graphic or
    // with another transition.
    state_ = state;
    Graphic* target = m_TargetGraphic.Get();
    if (target == nullptr || m_Transition != Transition::ColorTint) {
        return;
    }
    Color color = m_Colors.normalColor;
    switch (state) {
        case SelectionState::Highlighted:
            color = m_Colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            color = m_Colors.pressedColor;
            break;
        case SelectionState::Selected:
            color = m_Colors.selectedColor;
            break;
        case SelectionState::Disabled:
            color = m_Colors.disabledColor;
            break;
        case SelectionState::Normal:
            break;
    }
    // An instant change is a fade of zero length, so both cases take the same path.
    target->CrossFadeColor(color * m_Colors.colorMultiplier, instant ? 0.0f : m_Colors.fadeDuration, true,
                           true);
}

}  // namespace Platform::UI
