/*
 * Keeps one tween per button and reuses it, restarted on a press and run backwards on a release.
 * OnPointerDown builds it on first use and rebuilds it when the scale was changed while it stood
 * idle. Pointer up and pointer exit both end in Release, where the pressed flag lets only the
 * first of them act. The tween does not kill itself when finished, so OnDestroy has to.
 */
#include "widgets/resets/button_scale_animation.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_builder.h"
#include "platform/tween/tween_shortcuts.h"

namespace Zub::UI {
namespace {

// Below this squared distance the object still stands at its base: float noise of a finished tween.
constexpr float SAME_SCALE = 0.000001f;
constexpr float MIN_UP_DURATION = 0.01f;

}  // namespace

const Platform::TypeInfo& ButtonScaleAnimation::StaticType() {
    using B = ButtonScaleAnimation;
    static const Platform::TypeInfo type = Platform::TypeBuilder<B>("Zub.UI.ButtonScaleAnimation")
                                               .Base<Platform::MonoBehaviour>()
                                               .Creatable()
                                               .Field("pressScale", &B::pressScale)
                                               .Field("downDuration", &B::downDuration)
                                               .Field("upDuration", &B::upDuration)
                                               .Build();
    return type;
}

const Platform::TypeInfo& ButtonScaleAnimation::GetTypeInfo() const {
    return StaticType();
}

void ButtonScaleAnimation::CaptureBase() {
    baseScale = GetGameObject()->GetTransform()->LocalScale();
    captured = true;
}

void ButtonScaleAnimation::BuildTween() {
    scaleTween.Kill();
    // A base captured earlier is kept, so a rebuild after the tween was lost does not take a new
    // one.
    if (!captured) {
        CaptureBase();
    }
    Platform::Transform* transform = GetGameObject()->GetTransform();
    // Auto-kill is off because a finished tween must still be there for PlayBackwards and for the
    // next Restart.
    scaleTween = Platform::Motion::TweenShortcuts::TweenScale(transform, baseScale * pressScale, downDuration)
                     .SetEase(Platform::Motion::Ease::OutQuad)
                     .SetAutoKill(false)
                     .SetRecyclable(true);
    scaleTween.Pause();
}

void ButtonScaleAnimation::OnPointerDown(Platform::UI::PointerEventData& /*data*/) {
    if (!scaleTween.IsActive()) {
        BuildTween();
    } else if (Idle()) {
        const Platform::Vector3 now = GetGameObject()->GetTransform()->LocalScale();
        // Squared lengths are compared, so the threshold of 0.000001 stands for a distance of
        // about 0.001.
        if ((now - baseScale).SqrMagnitude() > SAME_SCALE) {
            CaptureBase();
            BuildTween();
        }
    }
    pressed = true;
    // Release leaves its own time scale on the tween; without this reset the next press would run
    // at the speed of the return.
    scaleTween.SetTimeScale(1);
    scaleTween.Restart();
}

bool ButtonScaleAnimation::Idle() const {
    return !scaleTween.IsPlaying();
}

void ButtonScaleAnimation::Release() {
    if (!pressed) {
        return;
    }
    pressed = false;
    // Released before the tween moved at all, so there is nothing to play back.
    if (scaleTween.Elapsed() <= 0) {
        scaleTween.Pause();
        return;
    }
    // The defaults give 0.08 / 0.15, about 0.53, which stretches the 0.08 second tween to 0.15
    // seconds on the way back. The lower bound on the divisor keeps an upDuration of zero from
    // dividing by zero.
    scaleTween.SetTimeScale(downDuration / std::max(upDuration, MIN_UP_DURATION));
    scaleTween.PlayBackwards();
}

void ButtonScaleAnimation::OnPointerUp(Platform::UI::PointerEventData& /*data*/) {
    Release();
}

void ButtonScaleAnimation::OnPointerExit(Platform::UI::PointerEventData& /*data*/) {
    Release();
}

void ButtonScaleAnimation::OnDisable() {
    // Until the first capture baseScale is just its default of 1, which must not overwrite the
    // object's real scale.
    if ((pressed || scaleTween.IsPlaying()) && captured) {
        GetGameObject()->GetTransform()->SetLocalScale(baseScale);
    }
    pressed = false;
    scaleTween.Pause();
}

void ButtonScaleAnimation::OnDestroy() {
    scaleTween.Kill();
}

}  // namespace Zub::UI
