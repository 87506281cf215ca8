/*
 * Turns the component's settings into a tween through CreateTween, which Start, Play and Restart
 * share. Make picks the shortcut for the animation type, and CreateTween then applies the common
 * settings and keeps the handle. The other controls act on the kept handle and make nothing.
 */
#include "platform/tween/tween_animation.h"

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/tween/ui_tween_shortcuts.h"

namespace Platform::Motion {
namespace {

const char* Describe(TweenAnimation::AnimationType type) {
    switch (type) {
        case TweenAnimation::AnimationType::Color:
        case TweenAnimation::AnimationType::Fade:
            return "a graphic or canvas group";
        case TweenAnimation::AnimationType::AnchorPos:
            return "a rectangle transform";
        default:
            return "an animation type";
    }
}

}  // namespace

Tween TweenAnimation::CreateTween() {
    // While a tween is active it is handed back unchanged, so edits to the settings take effect
    // only in the next tween made.
    if (tween_.IsActive()) {
        return tween_;
    }
    Tweener t = Make();
    if (!t.IsActive()) {
        GameObject* go = GetGameObject();
        Debug::LogWarning(fmt::format("TweenAnimation on '{}' has {} to animate: no tween was made",
                                      go != nullptr ? go->Name() : std::string(), Describe(m_AnimationType)));
        // The dead handle is stored too, so a later call tries again, for example after a graphic
        // was added.
        return tween_ = Tween(t.Id());
    }
    t.SetEase(m_EaseType).SetLoops(m_Loops, m_LoopType).SetDelay(m_Delay).SetAutoKill(m_AutoKill);
    if (!m_Id.empty()) {
        t.SetId(m_Id);
    }
    // From takes the relative flag itself, so SetRelative is needed only for a tween that runs
    // forwards.
    if (m_IsFrom) {
        t.From(m_IsRelative);
    } else if (m_IsRelative) {
        t.SetRelative();
    }
    if (!m_AutoPlay) {
        t.Pause();
    }
    return tween_ = Tween(t.Id());
}

// Returns an empty Tweener when the component or transform kind needed is not there, which
// CreateTween recognises by IsActive.
Tweener TweenAnimation::Make() {
    GameObject* go = GetGameObject();
    Transform* t = go != nullptr ? go->GetTransform() : nullptr;
    switch (m_AnimationType) {
        case AnimationType::Move:
            return TweenShortcuts::TweenMove(t, m_EndValueV3, m_Duration);
        case AnimationType::LocalMove:
            return TweenShortcuts::TweenLocalMove(t, m_EndValueV3, m_Duration);
        case AnimationType::Rotate:
            return TweenShortcuts::TweenRotate(t, m_EndValueV3, m_Duration);
        case AnimationType::LocalRotate:
            return TweenShortcuts::TweenLocalRotate(t, m_EndValueV3, m_Duration);
        case AnimationType::Scale:
            return TweenShortcuts::TweenScale(t, m_EndValueV3, m_Duration);
        case AnimationType::Color:
            if (auto* graphic = GetComponent<UI::Graphic>()) {
                return UiTweenShortcuts::TweenColor(graphic, m_EndValueColor, m_Duration);
            }
            return Tweener();
        case AnimationType::Fade:
            // A graphic wins over a canvas group when the object has both.
            if (auto* graphic = GetComponent<UI::Graphic>()) {
                return UiTweenShortcuts::TweenFade(graphic, m_EndValueFloat, m_Duration);
            }
            if (auto* group = GetComponent<UI::CanvasGroup>()) {
                return UiTweenShortcuts::TweenFade(group, m_EndValueFloat, m_Duration);
            }
            return Tweener();
        case AnimationType::AnchorPos:
            // The cast also gives null for a null transform, so a missing object ends in the empty
            // handle as well.
            if (auto* rect = dynamic_cast<UI::RectTransform*>(t)) {
                return UiTweenShortcuts::TweenAnchorPos(rect, m_EndValueV2, m_Duration);
            }
            return Tweener();
        case AnimationType::None:
            break;
    }
    return Tweener();
}

// Makes a new tween when the old one is dead, so Play works again after a kill.
void TweenAnimation::Play() {
    CreateTween().Play();
}

void TweenAnimation::Pause() {
    tween_.Pause();
}

void TweenAnimation::Restart() {
    CreateTween().Restart();
}

void TweenAnimation::Rewind() {
    tween_.Rewind();
}

void TweenAnimation::Complete() {
    tween_.Complete();
}

void TweenAnimation::Kill() {
    tween_.Kill();
}

void TweenAnimation::Start() {
    // Does not make a second tween when a script called CreateTween or Play before the start.
    CreateTween();
}

void TweenAnimation::OnDestroy() {
    tween_.Kill();
}

}  // namespace Platform::Motion
