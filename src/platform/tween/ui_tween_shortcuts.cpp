/*
 * Turns each shortcut into a tween built from a getter, a setter, an end value and a duration.
 * Most methods hand a pair of member functions to TweenShortcuts, which makes the Tweener. A
 * single anchor axis and a text need lambdas of their own, so AnchorAxis and TweenText call
 * Tweens::To directly, check for null themselves and set the target by hand.
 */
#include "platform/tween/ui_tween_shortcuts.h"

#include <fmt/format.h>

namespace Platform::Motion {

Tweener UiTweenShortcuts::TweenFade(UI::Graphic* g, float to, float duration) {
    return TweenShortcuts::Alpha(g, &UI::Graphic::GetColor, &UI::Graphic::SetColor, to, duration);
}

Tweener UiTweenShortcuts::TweenColor(UI::Graphic* g, Color to, float duration) {
    return TweenShortcuts::Member(g, &UI::Graphic::GetColor, &UI::Graphic::SetColor, to, duration);
}

Tweener UiTweenShortcuts::TweenFade(UI::CanvasGroup* group, float to, float duration) {
    return TweenShortcuts::Member(group, &UI::CanvasGroup::Alpha, &UI::CanvasGroup::SetAlpha, to, duration);
}

Tweener UiTweenShortcuts::TweenAnchorPos(UI::RectTransform* r, Vector2 to, float duration) {
    return TweenShortcuts::Member(r, &UI::RectTransform::AnchoredPosition,
                                  &UI::RectTransform::SetAnchoredPosition, to, duration);
}

// Shared by TweenAnchorPosX (axis 0) and TweenAnchorPosY (axis 1); a nonzero axis means y. The
// lambdas only capture `r` and don't follow it until they are called, so building them ahead of
// the null check does no harm.
Tweener UiTweenShortcuts::AnchorAxis(UI::RectTransform* r, int axis, float to, float duration) {
    auto get = [r, axis] { return axis == 0 ? r->AnchoredPosition().x : r->AnchoredPosition().y; };
    auto set = [r, axis](float v) {
        // Reads the whole position afresh at each write and replaces one coordinate, so an x tween
        // and a y tween can run on the same rectangle together. With the position at (12, 20), a y
        // step of 25 writes (12, 25), keeping whatever x the other tween last set.
        Vector2 p = r->AnchoredPosition();
        (axis == 0 ? p.x : p.y) = v;
        r->SetAnchoredPosition(p);
    };
    if (r == nullptr) {
        return TweenShortcuts::Refused();
    }
    return Tweens::To<float>(get, set, to, duration).SetTarget(r);
}

Tweener UiTweenShortcuts::TweenAnchorPosX(UI::RectTransform* r, float to, float duration) {
    return AnchorAxis(r, 0, to, duration);
}

Tweener UiTweenShortcuts::TweenAnchorPosY(UI::RectTransform* r, float to, float duration) {
    return AnchorAxis(r, 1, to, duration);
}

Tweener UiTweenShortcuts::TweenSizeDelta(UI::RectTransform* r, Vector2 to, float duration) {
    return TweenShortcuts::Member(r, &UI::RectTransform::SizeDelta, &UI::RectTransform::SetSizeDelta, to,
                                  duration);
}

// The getter returns the text by value, so the start text is a copy that later SetText calls can't
// change.
Tweener UiTweenShortcuts::TweenText(UI::TextGraphic* text, std::string to, float duration) {
    if (text == nullptr) {
        return TweenShortcuts::Refused();
    }
    return Tweens::To([text] { return text->GetText(); }, [text](const std::string& s) { text->SetText(s); },
                      std::move(to), duration)
        .SetTarget(text);
}

// Formats the end value once and tweens the characters, so the number doesn't count up: from "20%"
// to "75%", at progress 0.3, one of three characters is replaced and "70%" shows.
Tweener UiTweenShortcuts::TweenPercentText(UI::TextGraphic* text, float to, float duration) {
    return TweenText(text, fmt::format("{}%", to), duration);
}

Tweener UiTweenShortcuts::TweenEffectFactor(UI::UIEffect* effect, float to, float duration) {
    return TweenShortcuts::Member(effect, &UI::UIEffect::EffectFactor, &UI::UIEffect::SetEffectFactor, to,
                                  duration);
}

Tweener UiTweenShortcuts::TweenColorFactor(UI::UIEffect* effect, float to, float duration) {
    return TweenShortcuts::Member(effect, &UI::UIEffect::ColorFactor, &UI::UIEffect::SetColorFactor, to,
                                  duration);
}

Tweener UiTweenShortcuts::TweenEffectColor(UI::UIEffect* effect, Color to, float duration) {
    return TweenShortcuts::Member(effect, &UI::UIEffect::EffectColor, &UI::UIEffect::SetEffectColor, to,
                                  duration);
}

}  // namespace Platform::Motion
