// The jumping number: which slot shows which character in each alignment, the layout at the end of the
// frame, the staggered rolls of changed characters and their bookkeeping, greying, lists of unequal or no
// length, refused rolls, and the scene-file form.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween/tweens.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_effect.h"
#include "platform/ui/ui_fixture.h"
#include "widgets/text_styles/jumping_number_text_component.h"
#include "widgets/widget_types.h"

namespace JumpingNumberTest {
namespace {

using namespace Platform;
using namespace Platform::UI;
using Zub::UI::JumpingNumberTextComponent;
using Align = JumpingNumberTextComponent::AlignMode;

// Height of the counter and of its slots, and also how far a rolled character travels: it leaves
// for +50 or -50.
constexpr float HEIGHT = 50;

// Builds counters whose slots have known positions and reads back their texts and places. X and Y
// give anchored positions, in which y 0 is the visible row.
class JumpingNumberTest : public UiTest::UiFixture {
  protected:
    JumpingNumberTest() {
        Framework::Widgets::RegisterWidgetTypes();
        canvas = MakeCanvas();
    }

    // A counter with `visible` and `incoming` slots (slot 0 rightmost, authored 30 apart from x 90 down),
    // each slot with a UI effect.
    JumpingNumberTextComponent* MakeCounter(int visible, int incoming, Align align = Align::Left) {
        GameObject* go = Child(canvas->GetGameObject(), "Counter", {300, HEIGHT});
        auto* counter = go->AddComponent<JumpingNumberTextComponent>();
        counter->alignMode = align;
        // The two lists are pairs by index: slot i of the incoming list holds the text that
        // replaces slot i of the visible one.
        counter->SetNumbers(Slots(go, "N", visible));
        counter->SetUnactiveNumbers(Slots(go, "U", incoming));
        return counter;
    }
    // Slot i stands at x = 90 - 30 * i, so slot 0 is at 90 and slot 5 at -60. Tests compare with
    // these places to tell whether a layout has run.
    static JumpingNumberTextComponent::Slots Slots(GameObject* parent, const std::string& prefix, int count) {
        JumpingNumberTextComponent::Slots slots;
        for (int i = 0; i < count; ++i) {
            GameObject* slot = Child(parent, prefix + std::to_string(i), {30, HEIGHT},
                                     {90 - 30.0f * static_cast<float>(i), 0});
            auto* text = slot->AddComponent<Text>();
            text->SetFontSize(20);
            slot->AddComponent<UIEffect>();
            slots.emplace_back(text);
        }
        return slots;
    }
    static std::vector<std::string> Shown(const JumpingNumberTextComponent::Slots& slots) {
        std::vector<std::string> out;
        for (const auto& slot : slots) {
            out.push_back(slot->GetText());
        }
        return out;
    }
    static float X(const Ref<Text>& slot) { return slot->GetRectTransform()->AnchoredPosition().x; }
    static float Y(const Ref<Text>& slot) { return slot->GetRectTransform()->AnchoredPosition().y; }
    // A frame is 1/120 s unless stated otherwise, so 30 frames cover 0.25 s and 150 cover 1.25 s.
    void Frames(int count, double seconds = 1.0 / 120) { engine->StepFrames(count, seconds); }

    Canvas* canvas = nullptr;
};

TEST_F(JumpingNumberTest, EachAlignmentPutsTheCharactersInItsSlots) {
    struct Case {
        int slots;
        Align align;
        const char* value;
        std::vector<std::string> shown;  // slot 0 first
    };
    // Five characters in six slots leave one blank: slot 0 for Left and Center, slot 5 for Right.
    // When the slots run short, Left and Center keep the first characters and Right keeps the
    // last. The currency signs take several UTF-8 bytes each but one slot, so the text is split by
    // character, not by byte. An empty value blanks the slots.
    const std::vector<Case> cases = {
        {6, Align::Left, "1,234", {"", "4", "3", "2", ",", "1"}},
        {6, Align::Center, "1,234", {"", "4", "3", "2", ",", "1"}},
        {6, Align::Right, "1,234", {"4", "3", "2", ",", "1", ""}},
        {3, Align::Left, "12345", {"3", "2", "1"}},
        {3, Align::Center, "12345", {"3", "2", "1"}},
        {3, Align::Right, "12345", {"5", "4", "3"}},
        {4, Align::Right, "₹1€", {"€", "1", "₹", ""}},
        {4, Align::Left, "", {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " in " + std::to_string(c.slots));
        JumpingNumberTextComponent* counter = MakeCounter(c.slots, c.slots, c.align);
        counter->SetNumber(c.value, false);
        EXPECT_EQ(Shown(counter->Numbers()), c.shown);
        Object::DestroyImmediate(counter->GetGameObject());
    }
}

TEST_F(JumpingNumberTest, TheLayoutAtTheFrameEndPutsEachCharacterBesideItsNeighbour) {
    JumpingNumberTextComponent* left = MakeCounter(6, 6, Align::Left);
    left->SetNumber("1,234", false);
    const auto& n = left->Numbers();
    // Setting the number writes the texts at once but leaves the positions alone until the end of
    // the frame.
    EXPECT_FLOAT_EQ(X(n[4]), 90 - 30 * 4) << "laid out before the frame ended";
    Frame();
    // For Left the leftmost slot is the anchor and keeps its authored place; the others are set
    // from it towards the right.
    EXPECT_FLOAT_EQ(X(n[5]), 90 - 30 * 5);
    for (int i = 4; i >= 1; --i) {
        // Positions are slot centres, so neighbours touch when they are half of each width apart.
        // Widths of 10 and 6, for example, give a distance of 8.
        EXPECT_FLOAT_EQ(X(n[i]), X(n[i + 1]) + (n[i]->PreferredWidth() + n[i + 1]->PreferredWidth()) / 2)
            << i;
    }
    EXPECT_FLOAT_EQ(X(n[0]), 90) << "the empty slot moved";

    Object::DestroyImmediate(left->GetGameObject());
    JumpingNumberTextComponent* right = MakeCounter(6, 6, Align::Right);
    right->SetNumber("1,234", false);
    Frame();
    const auto& r = right->Numbers();
    // For Right the anchor is slot 0, and the characters are laid out leftwards from it. The loop
    // stops at 4 because slot 5 is blank.
    EXPECT_FLOAT_EQ(X(r[0]), 90);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_FLOAT_EQ(X(r[i]), X(r[i - 1]) - (r[i]->PreferredWidth() + r[i - 1]->PreferredWidth()) / 2)
            << i;
    }

    Object::DestroyImmediate(right->GetGameObject());
    JumpingNumberTextComponent* center = MakeCounter(6, 6, Align::Center);
    center->SetNumber("1,234", false);
    Frame();
    const auto& c = center->Numbers();
    float total = 0;
    // Slot 0 is blank and is left out of the total, or the text would sit off centre.
    for (int i = 5; i >= 1; --i) {
        total += c[i]->PreferredWidth();
    }
    // The text starts at -total / 2 and the first centre lies half a character further in. With a
    // total of 100 and a first width of 20 that is 10 - 50 = -40.
    EXPECT_FLOAT_EQ(X(c[5]), c[5]->PreferredWidth() / 2 - total / 2);
    EXPECT_NEAR(X(c[1]) + c[1]->PreferredWidth() / 2, total / 2, 1e-3) << "not centred on 0";
}

TEST_F(JumpingNumberTest, AChangedValueRollsOnlyTheChangedCharactersOneAfterAnother) {
    JumpingNumberTextComponent* counter = MakeCounter(6, 6, Align::Left);
    counter->SetNumber("1,234", false);
    Frame();
    // This has to be a copy, because the roll swaps entries between the two lists and the old ones
    // are compared below.
    const JumpingNumberTextComponent::Slots before = counter->Numbers();
    // From "1,234" to "1,240" slot 1 goes from 4 to 0 and slot 2 from 3 to 4, so two slots roll,
    // each with one tween out and one in.
    counter->SetNumber("1,240", true);
    Frame();
    ASSERT_EQ(counter->Tweenerfadeout().size(), 2u);
    ASSERT_EQ(counter->Tweenerfadein().size(), 2u);
    const auto fadein = counter->Tweenerfadein();
    // The tweens are looked up by slot index, so key 1 is the last character and not the second
    // one.
    const auto& first = fadein.at(1);  // the rightmost changed character rolls first
    const auto& second = fadein.at(2);
    EXPECT_FLOAT_EQ(first.Duration(), 0.05f);
    EXPECT_FLOAT_EQ(first.Delay(), 0);
    EXPECT_FLOAT_EQ(second.Duration(), 0.1f);
    EXPECT_FLOAT_EQ(second.Delay(), 0.008f);
    EXPECT_FLOAT_EQ(counter->Tweenerfadeout().at(2).Delay(), 0.008f);
    // The two changed slots traded their text objects; the others kept theirs.
    EXPECT_NE(counter->Numbers()[1], before[1]);
    EXPECT_EQ(counter->UnactiveNumbers()[1], before[1]);
    EXPECT_EQ(counter->Numbers()[3], before[3]);
    EXPECT_EQ(Shown(counter->Numbers()), (std::vector<std::string>{"", "0", "4", "2", ",", "1"}));

    // The later roll ends after 0.008 + 0.1 = 0.108 s, well within the 0.25 s that pass here.
    Frames(30);
    EXPECT_TRUE(counter->Tweenerfadeout().empty()) << "finished rolls stayed recorded";
    EXPECT_TRUE(counter->Tweenerfadein().empty());
    EXPECT_FLOAT_EQ(Y(counter->Numbers()[1]), 0);
    EXPECT_FLOAT_EQ(Y(counter->UnactiveNumbers()[1]), HEIGHT) << "the old character left upwards";
    EXPECT_FLOAT_EQ(Y(counter->UnactiveNumbers()[3]), -HEIGHT) << "an unchanged twin left its place off view";
    EXPECT_FLOAT_EQ(Y(counter->Numbers()[3]), 0);
}

TEST_F(JumpingNumberTest, AChangeDuringARollCompletesItAndTwoChangesInAFrameAnimateOnlyTheSecond) {
    JumpingNumberTextComponent* counter = MakeCounter(4, 4, Align::Right);
    counter->SetSpeed(-1);
    counter->SetNumber("10", false);
    Frame();
    // From "10" to "11" the tens digit stays, so slot 0 alone rolls.
    counter->SetNumber("11", true);
    Frame();
    ASSERT_EQ(counter->Tweenerfadein().size(), 1u);
    // The handle is copied so that it can still be asked about after its entry has been replaced.
    const auto rolling = counter->Tweenerfadein().at(0);
    // Both calls come before the frame ends, where rolls are started, so "12" is overwritten by
    // "13" and one roll is recorded instead of two.
    counter->SetNumber("12", true);
    counter->SetNumber("13", true);
    Frame();
    EXPECT_FALSE(rolling.IsActive()) << "the earlier roll of slot 0 still runs";
    ASSERT_EQ(counter->Tweenerfadein().size(), 1u);
    Frames(30);
    EXPECT_EQ(Shown(counter->Numbers()), (std::vector<std::string>{"3", "1", "", ""}));
    EXPECT_FLOAT_EQ(Y(counter->UnactiveNumbers()[0]), -HEIGHT)
        << "with speed below 0 the old one leaves downwards";
    // A tween left over from the interrupted roll would show up in this total.
    EXPECT_EQ(Motion::Tweens::TotalActiveTweens(), 0);
}

TEST_F(JumpingNumberTest, ListsOfUnequalOrNoLengthUseTheShorterOne) {
    JumpingNumberTextComponent* counter = MakeCounter(6, 4, Align::Left);
    EXPECT_EQ(counter->SlotCount(), 4);
    counter->SetNumber("98765", true);
    Frame();
    // Four usable slots take the first four characters, with the 9 in slot 3 and the 6 in slot 0.
    // Slots 4 and 5 have no incoming partner and stay blank.
    EXPECT_EQ(Shown(counter->Numbers()), (std::vector<std::string>{"6", "7", "8", "9", "", ""}));
    EXPECT_EQ(counter->Numbers()[4]->GetText(), "") << "a slot beyond the shorter list was written";
    Frames(30);

    Object::DestroyImmediate(counter->GetGameObject());
    // With no incoming slots the shorter length is zero, so both the animated and the plain call
    // must pass without writing or logging anything.
    JumpingNumberTextComponent* none = MakeCounter(3, 0, Align::Center);
    none->SetNumber("123", true);
    none->SetNumber("4", false);
    Frame();
    EXPECT_EQ(Shown(none->Numbers()), (std::vector<std::string>{"", "", ""}));
    // The three visible slots do have effects, but they lie beyond the shorter length and are not
    // collected.
    EXPECT_TRUE(none->NumbersUIEffects().empty());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(JumpingNumberTest, RefusedRollsStartNoTween) {
    JumpingNumberTextComponent* counter = MakeCounter(3, 3);
    Text* slot = counter->Numbers()[0].Get();
    // The arguments are the slot index, the text, the height to move to, the duration and the
    // delay. An index below 0, an index equal to the slot count and a null text are each refused.
    EXPECT_FALSE(counter->RollFadeout(-1, slot, 10, 1, 0));
    EXPECT_FALSE(counter->RollFadeout(3, slot, 10, 1, 0));
    EXPECT_FALSE(counter->RollFadein(0, nullptr, 10, 1, 0));
    EXPECT_EQ(Motion::Tweens::TotalActiveTweens(), 0);
    EXPECT_TRUE(counter->RollFadeout(0, slot, 10, 1, 0));
    EXPECT_FALSE(counter->RollFadeout(0, slot, 20, 1, 0)) << "a second roll of a rolling slot";
    EXPECT_EQ(Motion::Tweens::TotalActiveTweens(), 1);
    // Four refusals, the three at the top and the repeated roll, give one warning each.
    EXPECT_EQ(log.Count(LogType::Warning, "[JumpingNumberTextComponent] Counter:"), 4u);
    // 150 frames are 1.25 s, enough for the roll of 1 s. It ends at 10, which shows that the
    // refused target of 20 had no effect.
    Frames(150);
    EXPECT_FLOAT_EQ(Y(counter->Numbers()[0]), 10);
    EXPECT_TRUE(counter->Tweenerfadeout().empty());
    // The slot is free again; destroying the counter completes its rolls.
    EXPECT_TRUE(counter->RollFadeout(0, slot, 30, 5, 0));
    // Destroying the component leaves the slot objects alive, so the text can still be read. It
    // stands at 30 after a single frame of a 5 s roll, since the roll was completed rather than
    // dropped.
    Object::Destroy(counter);
    Frame();
    EXPECT_FLOAT_EQ(slot->GetRectTransform()->AnchoredPosition().y, 30);
    EXPECT_EQ(Motion::Tweens::TotalActiveTweens(), 0);
}

TEST_F(JumpingNumberTest, GreyTurnsBothFactorsOfEveryDigitEffect) {
    JumpingNumberTextComponent* counter = MakeCounter(3, 3);
    ASSERT_EQ(counter->NumbersUIEffects().size(), 3u);
    ASSERT_EQ(counter->UnactiveNumbersUIEffects().size(), 3u);
    EXPECT_EQ(counter->NumberSize(), (Vector2{300, HEIGHT}));
    // Grey is set first and then taken back, so the second pass proves that both factors return
    // from 0 to 1.
    for (const bool grey : {true, false}) {
        counter->SetGrey(grey);
        for (const auto* list : {&counter->NumbersUIEffects(), &counter->UnactiveNumbersUIEffects()}) {
            for (const auto& effect : *list) {
                EXPECT_EQ(effect->EffectFactor(), grey ? 0 : 1);
                EXPECT_EQ(effect->ColorFactor(), grey ? 0 : 1);
            }
        }
    }
}

TEST_F(JumpingNumberTest, AnInactiveCounterGetsTheTextsButNoLayoutOrRoll) {
    JumpingNumberTextComponent* counter = MakeCounter(3, 3);
    counter->SetEnabled(false);
    counter->SetNumber("42", true);
    Frames(5);
    // The new text waits in the incoming slots, since the swap with the visible ones belongs to
    // the roll that never starts. With Left alignment "42" fills slots 2 and 1.
    EXPECT_EQ(Shown(counter->UnactiveNumbers()), (std::vector<std::string>{"", "2", "4"}));
    EXPECT_TRUE(counter->Tweenerfadein().empty());
    // Slot 1 is still at its authored place, 90 - 30 = 60.
    EXPECT_FLOAT_EQ(X(counter->UnactiveNumbers()[1]), 60);
}

TEST_F(JumpingNumberTest, TheSceneFileFormNamesTheSlotsAndSettings) {
    // Slots are named by their path in the scene, and the settings use values of their own, so a
    // field that failed to load would show.
    GameObject* root = LoadScene(R"({"name": "Root", "components": [{"type": "Engine.Canvas"}], "children": [
        {"name": "Win", "components": [
            {"type": "Engine.RectTransform", "fields": {"sizeDelta": [200, 40]}},
            {"type": "Zub.UI.JumpingNumberTextComponent", "fields": {
                "_numbers": [{"ref": "Root/Win/A"}, {"ref": "Root/Win/B"}],
                "_unactiveNumbers": [{"ref": "Root/Win/C"}, {"ref": "Root/Win/D"}],
                "_rollingDuration": 0.2, "_rollingDurationSecondText": 0.3, "_speed": -1, "_delay": 0.05,
                "alignMode": "Right"}}],
         "children": [
            {"name": "A", "components": [{"type": "Engine.UI.Text"}, {"type": "Engine.UIEffects.UIEffect"}]},
            {"name": "B", "components": [{"type": "Engine.UI.Text"}]},
            {"name": "C", "components": [{"type": "Engine.UI.Text"}]},
            {"name": "D", "components": [{"type": "Engine.UI.Text"}]}]}]})");
    ASSERT_NE(root, nullptr) << log.Entries().front().message;
    auto* counter = root->FindChild("Win")->GetComponent<JumpingNumberTextComponent>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->SlotCount(), 2);
    EXPECT_EQ(counter->Numbers()[1]->GetGameObject()->Name(), "B");
    EXPECT_FLOAT_EQ(counter->RollingDuration(), 0.2f);
    EXPECT_FLOAT_EQ(counter->RollingDurationSecondText(), 0.3f);
    EXPECT_EQ(counter->Speed(), -1);
    EXPECT_FLOAT_EQ(counter->Delay(), 0.05f);
    EXPECT_EQ(counter->alignMode, Align::Right);
    // Of the four texts A alone has an effect. B adds no null entry, so positions in the effect
    // list need not match slot indices.
    EXPECT_EQ(counter->NumbersUIEffects().size(), 1u);
    EXPECT_EQ(counter->NumberSize(), (Vector2{200, 40}));
    counter->SetNumber("7", false);
    // One character with Right alignment goes to slot 0; Left would have put it in slot 1, so this
    // also shows that the loaded alignment is in use.
    EXPECT_EQ(counter->Numbers()[0]->GetText(), "7");
}

}  // namespace
}  // namespace JumpingNumberTest
