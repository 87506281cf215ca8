// A number shown odometer style: one text slot per character, and when the value changes each changed
// character rolls out of its slot while the new one rolls in from below (or above), one after another with a
// small stagger. Scripts hand it the finished string (digits, separators, currency marks); a character is
// one code point, so "€" or "₹" takes one slot. Two authored lists of slots: the visible ones and their
// incoming twins kept out of view (a mask above them hides what is off view); slot 0 is the rightmost.
//
// The lists may differ in length: the shorter one counts, and with no slots nothing happens. The new texts
// are set at once; the layout (and the rolls) run at the end of the frame, once per frame however often the
// number changed, and only while the component is active and enabled. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/math/vector2.h"
#include "platform/tween/tweener.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_effect.h"

namespace Zub::UI {

class JumpingNumberTextComponent : public Platform::MonoBehaviour {
  public:
    enum class AlignMode : int { Center = 0, Left = 1, Right = 2 };
    using Slots = std::vector<Platform::Ref<Platform::UI::Text>>;
    using Effects = std::vector<Platform::Ref<Platform::UI::UIEffect>>;

    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    void SetNumber(const std::string& v, bool isTween);
    void SetNumberCenterAlign(const std::string& v, bool isTween);
    void SetNumberLeftAlign(const std::string& v, bool isTween);
    void SetNumberRightAlign(const std::string& v, bool isTween);
    // Both factors of every collected UI effect: 0 when grey, 1 when not.
    void SetGrey(bool flag);
    // Rolls `text` to anchored y `endValue` and records the roll under `index`. Refused with a warning,
    // starting nothing, for an index outside the slots, no text, or an index whose roll still runs.
    bool RollFadeout(int index, Platform::UI::Text* text, float endValue, float duration, float delay);
    bool RollFadein(int index, Platform::UI::Text* text, float endValue, float duration, float delay);

    // The number of slots in use: the shorter list's length.
    int SlotCount() const;

    const Slots& Numbers() const { return _numbers; }
    void SetNumbers(Slots slots);
    const Slots& UnactiveNumbers() const { return _unactiveNumbers; }
    void SetUnactiveNumbers(Slots slots);
    const Effects& NumbersUIEffects() const { return _numbersUIEffects; }
    void SetNumbersUIEffects(Effects effects) { _numbersUIEffects = std::move(effects); }
    const Effects& UnactiveNumbersUIEffects() const { return _unactiveNumbersUIEffects; }
    void SetUnactiveNumbersUIEffects(Effects effects) { _unactiveNumbersUIEffects = std::move(effects); }
    float RollingDuration() const { return _rollingDuration; }
    void SetRollingDuration(float v) { _rollingDuration = v; }
    float RollingDurationSecondText() const { return _rollingDurationSecondText; }
    void SetRollingDurationSecondText(float v) { _rollingDurationSecondText = v; }
    int Speed() const { return _speed; }
    void SetSpeed(int v) { _speed = v; }
    float Delay() const { return _delay; }
    void SetDelay(float v) { _delay = v; }
    Platform::Vector2 NumberSize() const { return _numberSize; }
    void SetNumberSize(Platform::Vector2 v) { _numberSize = v; }
    int CurNumber() const { return _curNumber; }
    void SetCurNumber(int v) { _curNumber = v; }
    int FromNumber() const { return _fromNumber; }
    void SetFromNumber(int v) { _fromNumber = v; }
    int ToNumber() const { return _toNumber; }
    void SetToNumber(int v) { _toNumber = v; }
    bool IsJumping() const { return _isJumping; }
    void SetIsJumping(bool v) { _isJumping = v; }
    const std::function<void()>& OnComplete1() const { return OnComplete; }
    void SetOnComplete1(std::function<void()> f) { OnComplete = std::move(f); }
    float ContainerWidth() const { return containerWidth; }
    void SetContainerWidth(float v) { containerWidth = v; }
    AlignMode GetAlignMode() const { return alignMode; }
    void SetAlignMode(AlignMode mode) { alignMode = mode; }

    // The rolls under way by slot index; finished ones have left. Made on each call, for scripts and tests.
    std::map<int, Platform::Motion::Tweener> Tweenerfadeout() const { return Recorded(_tweenerfadeout); }
    std::map<int, Platform::Motion::Tweener> Tweenerfadein() const { return Recorded(_tweenerfadein); }
    const Platform::RoutineHandle& CurrentCoroutine() const { return currentCoroutine; }

    void Awake() override;
    void OnDestroy() override;

    AlignMode alignMode = AlignMode::Left;
    float containerWidth = 0;
    // Stored for scripts only.
    std::function<void()> OnComplete;

  private:
    // One handle per slot; a slot without a roll under way holds a dead one. A finished tween reads as
    // dead at once, so a finished roll has left without any callback, and a number that changes every frame
    // records its rolls without allocating.
    using Rolls = std::vector<Platform::Motion::Tweener>;

    static std::map<int, Platform::Motion::Tweener> Recorded(const Rolls& rolls);

    // The rectangle's size and the slots' UI effects, once both lists have slots.
    void Collect();
    void Assign(std::string_view v, bool isTween, AlignMode mode);
    Platform::Routine LayoutAtFrameEnd(AlignMode mode, bool isTween);
    void LayOut(const Slots& list, AlignMode mode) const;
    void Animate(AlignMode mode);
    bool Roll(Rolls& rolls, int index, Platform::UI::Text* text, float endValue, float duration, float delay);
    // Completes the recorded roll of `index` at once and forgets it.
    static void Finish(Rolls& rolls, int index);

    Slots _numbers;
    Slots _unactiveNumbers;
    Effects _numbersUIEffects;
    Effects _unactiveNumbersUIEffects;
    float _rollingDuration = 0.05f;
    float _rollingDurationSecondText = 0.1f;
    int _speed = 1;
    float _delay = 0.008f;
    Platform::Vector2 _numberSize;
    int _curNumber = 0;
    int _fromNumber = 0;
    int _toNumber = 0;
    Rolls _tweenerfadeout;
    Rolls _tweenerfadein;
    bool _isJumping = false;
    Platform::RoutineHandle currentCoroutine;
    // The code points of the value being assigned, kept so that a change every frame allocates nothing.
    std::vector<std::string_view> characters_;
};

const Platform::TypeInfo& DescribeType(std::type_identity<JumpingNumberTextComponent::AlignMode>);

}  // namespace Zub::UI
