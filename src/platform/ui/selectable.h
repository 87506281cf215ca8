// The base of the interface's controls: whether it can be used (its own switch, its being enabled and
// active, and the canvas groups above it), the state pointers put it in (normal, highlighted when a
// pointer is over it, pressed while one presses it, disabled) and the colour-tint transition that shows the
// state on its target graphic through the graphic's renderer colour. Main thread only.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/engine/ref.h"
#include "platform/math/color.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_behaviour.h"

namespace Platform::UI {

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{245.0f / 255, 245.0f / 255, 245.0f / 255, 1};
    Color pressedColor{200.0f / 255, 200.0f / 255, 200.0f / 255, 1};
    Color selectedColor{245.0f / 255, 245.0f / 255, 245.0f / 255, 1};
    Color disabledColor{200.0f / 255, 200.0f / 255, 200.0f / 255, 128.0f / 255};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

const TypeInfo& DescribeType(std::type_identity<ColorBlock>);

class Selectable : public UIBehaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
  public:
    enum class Transition : int { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState : int { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable);
    // Interactable, enabled, active, and no canvas group above forbids it.
    bool IsInteractable() const;
    Transition GetTransition() const { return m_Transition; }
    void SetTransition(Transition transition);
    ColorBlock Colors() const { return m_Colors; }
    void SetColors(ColorBlock colors);
    Graphic* TargetGraphic() const { return m_TargetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic);
    SelectionState CurrentSelectionState() const { return state_; }
    bool IsPointerInside() const { return hovered_; }
    bool IsPressed() const { return pressed_; }

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  protected:
    void Evaluate(bool instant);

  private:
    void Show(SelectionState state, bool instant);

    bool m_Interactable = true;
    Transition m_Transition = Transition::ColorTint;
    ColorBlock m_Colors;
    Ref<Graphic> m_TargetGraphic;

    bool hovered_ = false;
    bool pressed_ = false;
    SelectionState state_ = SelectionState::Normal;
    uint64_t groupVersion_ = 0;
};

const TypeInfo& DescribeType(std::type_identity<Selectable::Transition>);

}  // namespace Platform::UI
