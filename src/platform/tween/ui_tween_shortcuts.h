// Tweens of interface values ("Engine.Motion.UiTweenShortcuts"; scripts also call them as methods of the
// graphic, canvas group, rectangle transform, text or UI effect): fades and colours of graphics, the alpha
// of canvas groups, a rectangle's anchored position and size, texts (a percentage among them) and the
// factors and colour of UI effects. Each targets the
// component it animates, so it dies with it.
#pragma once

#include <string>

#include "platform/tween/tween_shortcuts.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_graphic.h"
#include "platform/ui/ui_effect.h"

namespace Platform::Motion {

class UiTweenShortcuts {
  public:
    UiTweenShortcuts() = delete;

    static const TypeInfo& StaticType();

    // The alpha of the graphic's colour; its red, green and blue stay as they are at each step.
    static Tweener TweenFade(UI::Graphic* g, float to, float duration);
    static Tweener TweenColor(UI::Graphic* g, Color to, float duration);
    static Tweener TweenFade(UI::CanvasGroup* group, float to, float duration);
    static Tweener TweenAnchorPos(UI::RectTransform* r, Vector2 to, float duration);
    static Tweener TweenAnchorPosX(UI::RectTransform* r, float to, float duration);
    static Tweener TweenAnchorPosY(UI::RectTransform* r, float to, float duration);
    static Tweener TweenSizeDelta(UI::RectTransform* r, Vector2 to, float duration);
    // From the current text to `to`, character by character.
    static Tweener TweenText(UI::TextGraphic* text, std::string to, float duration);
    // To `to` written as a percentage ("{0}%": "50%", "12.5%").
    static Tweener TweenPercentText(UI::TextGraphic* text, float to, float duration);

    static Tweener TweenEffectFactor(UI::UIEffect* effect, float to, float duration);
    static Tweener TweenColorFactor(UI::UIEffect* effect, float to, float duration);
    static Tweener TweenEffectColor(UI::UIEffect* effect, Color to, float duration);

  private:
    static Tweener AnchorAxis(UI::RectTransform* r, int axis, float to, float duration);
};

}  // namespace Platform::Motion
