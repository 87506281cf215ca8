/*
 * Shows a string one character per slot and can roll changed characters vertically into place. Two
 * parallel lists hold the texts: _numbers those on show, _unactiveNumbers those waiting. Assign
 * writes the characters into one list and starts a routine that lays them out at the end of the
 * frame; for a tween, Animate then rolls the slots that differ and swaps their two texts between
 * the lists. A text therefore has no fixed list, and code must look it up by slot each time. A new
 * assignment replaces a layout still pending.
 */
#include "widgets/text_styles/jumping_number_text_component.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"
#include "platform/tween/tween_settings.h"
#include "platform/tween/ui_tween_shortcuts.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/utf8.h"

namespace Zub::UI {
namespace {

using Platform::Vector2;
using Platform::UI::RectTransform;
using Platform::UI::Text;

// This and the helpers below accept a null text, so a slot without one needs no check at the call.
RectTransform* RectOf(const Text* text) {
    return text != nullptr ? text->GetRectTransform() : nullptr;
}

float WidthOf(const Text* text) {
    return text != nullptr ? text->PreferredWidth() : 0.0f;
}

bool IsEmpty(const Text* text) {
    return text == nullptr || text->GetText().empty();
}

// Keeps y, which belongs to the roll; layout moves texts sideways only.
void SetAnchoredX(Text* text, float x) {
    if (RectTransform* rect = RectOf(text)) {
        rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
    }
}

float AnchoredX(const Text* text) {
    const RectTransform* rect = RectOf(text);
    return rect != nullptr ? rect->AnchoredPosition().x : 0.0f;
}

void SetTextIfChanged(Text* text, std::string_view value) {
    if (text != nullptr && text->GetText() != value) {
        text->SetText(std::string(value));
    }
}

}  // namespace

const Platform::TypeInfo& DescribeType(std::type_identity<JumpingNumberTextComponent::AlignMode>) {
    using A = JumpingNumberTextComponent::AlignMode;
    static const Platform::TypeInfo type = Platform::DescribeEnum<A>(
        "Zub.UI.JumpingNumberTextComponent.AlignMode", {{"Center", 0}, {"Left", 1}, {"Right", 2}});
    return type;
}

const Platform::TypeInfo& JumpingNumberTextComponent::StaticType() {
    using J = JumpingNumberTextComponent;
    // Scene files and scripts reach the slot lists through the same setters, so either way of
    // assigning them collects the size and effects again.
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<J>("Zub.UI.JumpingNumberTextComponent")
            .Base<Platform::MonoBehaviour>()
            .Creatable()
            // What scene files store, under the authored names.
            .SerializedProperty("_numbers", &J::Numbers, &J::SetNumbers)
            .SerializedProperty("_unactiveNumbers", &J::UnactiveNumbers, &J::SetUnactiveNumbers)
            .SerializedProperty("_rollingDuration", &J::RollingDuration, &J::SetRollingDuration)
            .SerializedProperty("_rollingDurationSecondText", &J::RollingDurationSecondText,
                                &J::SetRollingDurationSecondText)
            .SerializedProperty("_speed", &J::Speed, &J::SetSpeed)
            .SerializedProperty("_delay", &J::Delay, &J::SetDelay)
            .SerializedProperty("alignMode", &J::GetAlignMode, &J::SetAlignMode)
            // What scripts use.
            .Property("Numbers", &J::Numbers, &J::SetNumbers)
            .Property("UnactiveNumbers", &J::UnactiveNumbers, &J::SetUnactiveNumbers)
            .Property("NumbersUIEffects", &J::NumbersUIEffects, &J::SetNumbersUIEffects)
            .Property("UnactiveNumbersUIEffects", &J::UnactiveNumbersUIEffects,
                      &J::SetUnactiveNumbersUIEffects)
            .Property("rollingDuration", &J::RollingDuration, &J::SetRollingDuration)
            .Property("RollingDurationSecondText", &J::RollingDurationSecondText,
                      &J::SetRollingDurationSecondText)
            .Property("Speed", &J::Speed, &J::SetSpeed)
            .Property("Delay", &J::Delay, &J::SetDelay)
            .Property("NumberSize", &J::NumberSize, &J::SetNumberSize)
            .Property("CurNumber", &J::CurNumber, &J::SetCurNumber)
            .Property("FromNumber", &J::FromNumber, &J::SetFromNumber)
            .Property("ToNumber", &J::ToNumber, &J::SetToNumber)
            .Property("IsJumping", &J::IsJumping, &J::SetIsJumping)
            .Property("OnComplete1", &J::OnComplete1, &J::SetOnComplete1)
            .Property("ContainerWidth", &J::ContainerWidth, &J::SetContainerWidth)
            .Property("SlotCount", &J::SlotCount)
            .Method("SetNumber", &J::SetNumber)
            .Method("SetNumberCenterAlign", &J::SetNumberCenterAlign)
            .Method("SetNumberLeftAlign", &J::SetNumberLeftAlign)
            .Method("SetNumberRightAlign", &J::SetNumberRightAlign)
            .Method("SetGrey", &J::SetGrey)
            .Method("RollFadeout",
                    [](J& j, int index, Platform::Ref<Text> text, float endValue, float duration,
                       float delay) { return j.RollFadeout(index, text.Get(), endValue, duration, delay); })
            .Method("RollFadein",
                    [](J& j, int index, Platform::Ref<Text> text, float endValue, float duration,
                       float delay) { return j.RollFadein(index, text.Get(), endValue, duration, delay); })
            .Build();
    return type;
}

const Platform::TypeInfo& JumpingNumberTextComponent::GetTypeInfo() const {
    return StaticType();
}

// The shorter list decides, so an index below the count is valid in both: lists of 6 and 5 texts
// give 5 slots.
int JumpingNumberTextComponent::SlotCount() const {
    return static_cast<int>(std::min(_numbers.size(), _unactiveNumbers.size()));
}

void JumpingNumberTextComponent::SetNumbers(Slots slots) {
    _numbers = std::move(slots);
    Collect();
}

void JumpingNumberTextComponent::SetUnactiveNumbers(Slots slots) {
    _unactiveNumbers = std::move(slots);
    Collect();
}

void JumpingNumberTextComponent::Awake() {
    Collect();
}

// Does nothing until both lists are filled, so the two setters may run in either order and the
// second one gathers.
void JumpingNumberTextComponent::Collect() {
    if (_numbers.empty() || _unactiveNumbers.empty()) {
        return;
    }
    // The height taken here is the distance of a roll; an object without a rect transform keeps
    // the previous size.
    if (const auto* rect = dynamic_cast<const RectTransform*>(GetGameObject()->GetTransform())) {
        _numberSize = rect->GetRect().Size();
    }
    // Slots without a text or an effect are skipped, so a position in the effect list need not
    // match the slot index.
    auto gather = [](const Slots& slots, Effects& out) {
        out.clear();
        for (const auto& slot : slots) {
            if (Text* text = slot.Get()) {
                if (auto* effect = text->GetGameObject()->GetComponent<Platform::UI::UIEffect>()) {
                    out.emplace_back(effect);
                }
            }
        }
    };
    gather(_numbers, _numbersUIEffects);
    gather(_unactiveNumbers, _unactiveNumbersUIEffects);
}

// Uses the stored mode; the three methods below apply their own mode for one call and leave the
// stored one as it is.
void JumpingNumberTextComponent::SetNumber(const std::string& v, bool isTween) {
    switch (alignMode) {
        case AlignMode::Right:
            SetNumberRightAlign(v, isTween);
            break;
        case AlignMode::Left:
            SetNumberLeftAlign(v, isTween);
            break;
        case AlignMode::Center:
            SetNumberCenterAlign(v, isTween);
            break;
    }
}

void JumpingNumberTextComponent::SetNumberCenterAlign(const std::string& v, bool isTween) {
    Assign(v, isTween, AlignMode::Center);
}

void JumpingNumberTextComponent::SetNumberLeftAlign(const std::string& v, bool isTween) {
    Assign(v, isTween, AlignMode::Left);
}

void JumpingNumberTextComponent::SetNumberRightAlign(const std::string& v, bool isTween) {
    Assign(v, isTween, AlignMode::Right);
}

// Splits the string into characters, deals them to the slots and schedules the layout. With Right,
// slot 0 takes the last character; with Left and Center, the highest slot takes the first.
void JumpingNumberTextComponent::Assign(std::string_view v, bool isTween, AlignMode mode) {
    const int n = SlotCount();
    if (n == 0) {
        return;
    }
    characters_.clear();
    for (size_t offset = 0; offset < v.size();) {
        const size_t start = offset;
        // Steps by whole UTF-8 characters, so one of several bytes still fills a single slot. The
        // pieces are views into v and are read only during this call.
        Platform::UI::Utf8::Next(v, offset);
        characters_.push_back(v.substr(start, offset - start));
    }
    const int len = static_cast<int>(characters_.size());
    // A tween writes to the waiting texts, leaving those on show unchanged until the roll.
    const Slots& target = isTween ? _unactiveNumbers : _numbers;
    for (int i = 0; i < n; ++i) {
        std::string_view character;
        if (mode == AlignMode::Right) {
            if (i < len) {
                // With 5 slots, "123" puts 3, 2, 1 into slots 0 to 2. A string of 7 characters
                // loses its first two.
                character = characters_[static_cast<size_t>(len - 1 - i)];
            }
        } else if (i >= n - len) {
            // With 5 slots, "123" puts 1, 2, 3 into slots 4, 3, 2. A string of 7 characters loses
            // its last two.
            character = characters_[static_cast<size_t>(n - 1 - i)];
        }
        // Slots left over receive an empty text, which clears old characters and marks where
        // LayOut stops.
        SetTextIfChanged(target[static_cast<size_t>(i)].Get(), character);
    }
    // An older pending layout would otherwise run as well, with its own mode and tween choice.
    if (currentCoroutine.IsRunning()) {
        StopRoutine(currentCoroutine);
    }
    currentCoroutine = {};
    // On an inactive component the texts are set but no layout is started.
    if (IsActiveAndEnabled()) {
        currentCoroutine = RunRoutine(LayoutAtFrameEnd(mode, isTween));
    }
}

Platform::Routine JumpingNumberTextComponent::LayoutAtFrameEnd(AlignMode mode, bool isTween) {
    // The preferred widths are those of the new texts once the frame has laid them out.
    co_await Platform::EndOfFrame{};
    if (!isTween) {
        LayOut(_numbers, mode);
        co_return;
    }
    // Must come before Animate, which copies the x positions of the waiting texts to those on
    // show.
    LayOut(_unactiveNumbers, mode);
    Animate(mode);
}

// Places the texts side by side by chaining each to its neighbour, up to the first empty one.
// Right keeps slot 0 where it is and goes leftwards; Left keeps the highest slot and goes
// rightwards; Center first moves the highest slot, then goes on like Left.
void JumpingNumberTextComponent::LayOut(const Slots& list, AlignMode mode) const {
    const int n = SlotCount();
    auto slot = [&list](int i) { return list[static_cast<size_t>(i)].Get(); };
    if (mode == AlignMode::Right) {
        for (int i = 1; i < n && !IsEmpty(slot(i)); ++i) {
            // Neighbouring centres lie half the sum of both widths apart: widths 10 and 20 with
            // slot 0 at x 0 put slot 1 at -15.
            SetAnchoredX(slot(i), AnchoredX(slot(i - 1)) - (WidthOf(slot(i)) + WidthOf(slot(i - 1))) / 2);
        }
        return;
    }
    if (mode == AlignMode::Center) {
        float total = 0;
        for (int i = n - 1; i >= 0 && !IsEmpty(slot(i)); --i) {
            total += WidthOf(slot(i));
        }
        if (RectTransform* first = RectOf(slot(n - 1))) {
            const Platform::Vector3 p = first->LocalPosition();
            // Centres the row on local x 0: widths 10, 20, 10 total 40, so the first text goes to
            // 5 - 20 = -15 and its left edge to -20.
            first->SetLocalPosition({WidthOf(slot(n - 1)) / 2 - total / 2, p.y, p.z});
        }
    }
    for (int i = n - 2; i >= 0 && !IsEmpty(slot(i)); --i) {
        SetAnchoredX(slot(i), AnchoredX(slot(i + 1)) + (WidthOf(slot(i)) + WidthOf(slot(i + 1))) / 2);
    }
}

// Expects the waiting texts to be laid out already. Ends old rolls, sets the start positions, then
// starts a pair of rolls for each slot whose two texts differ.
void JumpingNumberTextComponent::Animate(AlignMode mode) {
    const int n = SlotCount();
    const float height = _numberSize.y;
    // At height 40 a positive speed starts the incoming text at -40 and sends the old one to 40,
    // so both move up; otherwise both move down.
    const float off = _speed > 0 ? -height : height;
    auto changed = [this](int i) {
        const Text* visible = _numbers[static_cast<size_t>(i)].Get();
        const Text* incoming = _unactiveNumbers[static_cast<size_t>(i)].Get();
        return visible != nullptr && incoming != nullptr && visible->GetText() != incoming->GetText();
    };
    // Old rolls end before any position is set below, since completing them later would move the
    // texts to the old end points.
    for (int i = 0; i < n; ++i) {
        if (changed(i)) {
            Finish(_tweenerfadeout, i);
            Finish(_tweenerfadein, i);
        }
    }
    for (int i = 0; i < n; ++i) {
        RectTransform* incoming = RectOf(_unactiveNumbers[static_cast<size_t>(i)].Get());
        if (incoming == nullptr) {
            continue;
        }
        incoming->SetAnchoredPosition({incoming->AnchoredPosition().x, off});
        // Happens for unchanged slots too, so a character that stays still shifts to its new x
        // without rolling.
        if (RectTransform* visible = RectOf(_numbers[static_cast<size_t>(i)].Get())) {
            visible->SetAnchoredPosition({incoming->AnchoredPosition().x, 0});
        }
    }
    // Counts the rolls started, not the slots: with a delay of 0.1 the third changed slot waits
    // 0.2, however many unchanged ones lie between.
    int k = 0;
    auto roll = [&](int i) {
        if (!changed(i)) {
            return;
        }
        const float duration = k == 0 ? _rollingDuration : _rollingDurationSecondText;
        const float delay = _delay * static_cast<float>(k);
        ++k;
        const auto index = static_cast<size_t>(i);
        RollFadeout(i, _numbers[index].Get(), -off, duration, delay);
        RollFadein(i, _unactiveNumbers[index].Get(), 0, duration, delay);
        // Comes after both rolls, which need the old roles. From here the incoming text counts as
        // the one on show, and the next tween writes to the one rolling out.
        std::swap(_numbers[index], _unactiveNumbers[index]);
    };
    // Center starts with the first character, at the highest slot; the other modes start from slot
    // 0.
    if (mode == AlignMode::Center) {
        for (int i = n - 1; i >= 0; --i) {
            roll(i);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            roll(i);
        }
    }
}

// A flag of true sets both factors to 0, false to 1. Both lists are covered because texts change
// lists as they roll while the effect lists stay put.
void JumpingNumberTextComponent::SetGrey(bool flag) {
    const float factor = flag ? 0.0f : 1.0f;
    for (const Effects* list : {&_numbersUIEffects, &_unactiveNumbersUIEffects}) {
        for (const auto& ref : *list) {
            if (Platform::UI::UIEffect* effect = ref.Get()) {
                effect->SetEffectFactor(factor);
                effect->SetColorFactor(factor);
            }
        }
    }
}

bool JumpingNumberTextComponent::RollFadeout(int index, Text* text, float endValue, float duration,
                                             float delay) {
    return Roll(_tweenerfadeout, index, text, endValue, duration, delay);
}

bool JumpingNumberTextComponent::RollFadein(int index, Text* text, float endValue, float duration,
                                            float delay) {
    return Roll(_tweenerfadein, index, text, endValue, duration, delay);
}

// Starts one vertical roll and records it under the slot. A bad index, a text without a rect or a
// roll still active logs a warning, changes no position and returns false.
bool JumpingNumberTextComponent::Roll(Rolls& rolls, int index, Text* text, float endValue, float duration,
                                      float delay) {
    const std::string_view where = GetGameObject()->Name();
    if (index < 0 || index >= SlotCount()) {
        Platform::Debug::LogWarning(fmt::format(
            "[JumpingNumberTextComponent] {}: no slot {} (slots: {}), no roll", where, index, SlotCount()));
        return false;
    }
    RectTransform* rect = RectOf(text);
    if (rect == nullptr) {
        Platform::Debug::LogWarning(
            fmt::format("[JumpingNumberTextComponent] {}: slot {} has no text to roll", where, index));
        return false;
    }
    // Grows on demand and never shrinks here, so Finish must check the size itself.
    if (rolls.size() < static_cast<size_t>(SlotCount())) {
        rolls.resize(static_cast<size_t>(SlotCount()));
    }
    Platform::Motion::Tweener& recorded = rolls[static_cast<size_t>(index)];
    if (recorded.IsActive()) {
        Platform::Debug::LogWarning(fmt::format(
            "[JumpingNumberTextComponent] {}: slot {} is still rolling, no second roll", where, index));
        return false;
    }
    // The target repeats the current x, so only y moves.
    recorded = Platform::Motion::UiTweenShortcuts::TweenAnchorPos(
                   rect, {rect->AnchoredPosition().x, endValue}, duration)
                   .SetDelay(delay)
                   .SetEase(Platform::Motion::Ease::Linear)
                   // Whatever the scripts made the default: a finished roll must read as gone.
                   .SetAutoKill(true);
    return true;
}

// A slot beyond the recorded rolls has never rolled, which is the normal case before the first
// animation.
void JumpingNumberTextComponent::Finish(Rolls& rolls, int index) {
    if (static_cast<size_t>(index) >= rolls.size()) {
        return;
    }
    // Forgotten first: completing runs the tween's callbacks, which may roll the slot anew.
    const Platform::Motion::Tweener tween = std::exchange(rolls[static_cast<size_t>(index)], {});
    tween.Complete();
}

// Lists the active rolls by slot index; finished or never started ones are left out.
std::map<int, Platform::Motion::Tweener> JumpingNumberTextComponent::Recorded(const Rolls& rolls) {
    std::map<int, Platform::Motion::Tweener> out;
    for (size_t i = 0; i < rolls.size(); ++i) {
        if (rolls[i].IsActive()) {
            out.emplace(static_cast<int>(i), rolls[i]);
        }
    }
    return out;
}

void JumpingNumberTextComponent::OnDestroy() {
    // Both records are emptied before any tween completes, so a callback that rolls again cannot
    // alter the lists being walked.
    const Rolls out = std::exchange(_tweenerfadeout, {});
    const Rolls in = std::exchange(_tweenerfadein, {});
    for (const Rolls* rolls : {&out, &in}) {
        for (const Platform::Motion::Tweener& tween : *rolls) {
            tween.Complete();
        }
    }
}

}  // namespace Zub::UI
