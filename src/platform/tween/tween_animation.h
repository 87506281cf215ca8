// A tween authored in a scene or template file ("Engine.Motion.TweenAnimation"): which value of its own
// object it animates (position, rotation or scale of the transform, colour or alpha of a graphic, alpha of a
// canvas group, anchored position of a rectangle), to what end, for how long and how. The tween is made
// when the component starts and plays at once unless autoPlay is off; it is killed with the component.
// Main thread only.
#pragma once

#include <string>
#include <type_traits>

#include "platform/engine/component.h"
#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/tween/tween.h"

namespace Platform::Motion {

class Tweener;

class TweenAnimation final : public MonoBehaviour {
  public:
    // Which value; the end value is endValueV3 for the transform's, endValueFloat for an alpha,
    // endValueColor for a colour and endValueV2 for an anchored position.
    enum class AnimationType : int {
        None = 0,
        Move = 1,
        LocalMove = 2,
        Rotate = 3,
        LocalRotate = 4,
        Scale = 5,
        Color = 6,
        Fade = 7,
        AnchorPos = 8,
    };

    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    // The tween, made now when it was not yet (a dead handle, with a log line, when the object has nothing
    // of the kind to animate).
    Tween CreateTween();
    Tween GetTween() const { return tween_; }
    void Play();
    void Pause();
    void Restart();
    void Rewind();
    void Complete();
    void Kill();

    void Start() override;
    void OnDestroy() override;

  private:
    Tweener Make();

    AnimationType m_AnimationType = AnimationType::None;
    Vector3 m_EndValueV3;
    Vector2 m_EndValueV2;
    float m_EndValueFloat = 0;
    Platform::Color m_EndValueColor = Platform::Color::White();
    float m_Duration = 1;
    float m_Delay = 0;
    Ease m_EaseType = Ease::OutQuad;
    int m_Loops = 1;
    LoopType m_LoopType = LoopType::Restart;
    bool m_IsRelative = false;
    bool m_IsFrom = false;
    bool m_AutoPlay = true;
    bool m_AutoKill = true;
    std::string m_Id;
    Tween tween_;
};

const TypeInfo& DescribeType(std::type_identity<TweenAnimation::AnimationType>);

}  // namespace Platform::Motion
