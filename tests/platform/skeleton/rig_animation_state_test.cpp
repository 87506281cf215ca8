// The skeleton animation state on a manual clock: when entries start, are interrupted, end and complete,
// when keyed events fire, how queued entries follow, mixes, time scales and listeners that change the
// state while it raises events.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/skeleton/rig_animation_state.h"
#include "platform/skeleton/rig_skeleton.h"
#include "rig_test_data.h"
#include "support/log_capture.h"

namespace RigAnimationStateTests {

using namespace Platform::Rigs;

// Drives a RigAnimationState by hand and checks the exact order and frame of what it raises. The
// fixture's listeners turn each event into a line that starts with the current frame number, and
// Frames raises that number before each update. Changes made between updates are therefore logged
// under the last frame that ran, which is 0 before the first. Most expectations compare the whole
// log, so an extra or repeated event fails as surely as a missing one. Poses are checked by
// applying the state to a skeleton built from the same data.
constexpr double FRAME = 1.0 / 60.0;

class RigAnimationStateTest : public ::testing::Test {
  protected:
    RigAnimationStateTest() {
        state.OnStart().Add([this](const auto& e) { Note("start", e); });
        state.OnInterrupt().Add([this](const auto& e) { Note("interrupt", e); });
        state.OnEnd().Add([this](const auto& e) { Note("end", e); });
        state.OnComplete().Add([this](const auto& e) { Note("complete", e); });
        // Keyed events also log their string value; when it is empty the line ends in a space, as
        // in "60 event walk hit ".
        state.OnEvent().Add([this](const auto& e, const RigEvent& ev) {
            log.push_back(
                fmt::format("{} event {} {} {}", frame, e->AnimationName(), ev.name, ev.stringValue));
        });
    }

    // Reads the frame when the event is raised, so the line shows the update, or the call between
    // updates, that caused it.
    void Note(const char* what, const std::shared_ptr<RigTrackEntry>& e) {
        log.push_back(fmt::format("{} {} {}", frame, what, e->AnimationName()));
    }
    // Runs `count` frames of 1/60 s; the frame number goes up before each update.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            ++frame;
            state.Update(FRAME);
        }
    }

    TestSupport::LogCapture capture;
    std::shared_ptr<RigData> data = RigTests::Data();
    RigAnimationState state{data};
    RigSkeleton skeleton{data};
    std::vector<std::string> log;
    int frame = 0;
};

using Log = std::vector<std::string>;

TEST_F(RigAnimationStateTest, ALoopCompletesOnTheFrameOfEachWholeDurationWithItsEventsAroundIt) {
    state.SetAnimation(0, "walk", true);
    // Walk lasts 60 frames. On frame 60 the time reaches 1 s: the event at the end fires, the loop
    // completes, and the key at time 0 fires for the next loop. Frame 121 is run to show that this
    // key does not fire again one frame later.
    Frames(121);
    EXPECT_EQ(log,
              (Log{"0 start walk", "1 event walk step left", "30 event walk step right", "60 event walk hit ",
                   "60 complete walk", "60 event walk step left", "90 event walk step right",
                   "120 event walk hit ", "120 complete walk", "120 event walk step left"}));
}

TEST_F(RigAnimationStateTest, AnEntryThatDoesNotLoopCompletesOnceAndHoldsItsLastPose) {
    auto jump = state.SetAnimation(0, "jump", false);
    // 1.5 s, three times the length of jump, so a second completion would show in the log.
    Frames(90);
    EXPECT_EQ(log, (Log{"0 start jump", "30 complete jump"}));
    EXPECT_TRUE(jump->IsComplete());
    // Completing is not ending: without a follower the entry stays current and its last pose is
    // still applied.
    EXPECT_EQ(state.GetCurrent(0), jump);
    state.Apply(skeleton);
    skeleton.UpdateWorldTransform();
    EXPECT_FLOAT_EQ(skeleton.BonePosition("arm").y, 30);
    EXPECT_EQ(skeleton.SlotAttachment(skeleton.FindSlot("hand"))->name, "open");
}

TEST_F(RigAnimationStateTest, SettingAnotherAnimationInterruptsAndEndsTheCurrentOneAndDropsTheQueue) {
    state.SetAnimation(0, "wave", true);
    auto queued = state.AddAnimation(0, "jump", false, 0);
    Frames(5);
    state.SetAnimation(0, "still", false);
    Frames(1);
    // No mix applies here, so wave is interrupted and ended at once, before still starts. Still
    // has no length and completes on its first update, frame 6.
    EXPECT_EQ(log,
              (Log{"0 start wave", "5 interrupt wave", "5 end wave", "5 start still", "6 complete still"}));
    // A dropped entry counts as ended though it never started, and the log holds no line for it.
    EXPECT_TRUE(queued->HasEnded());
    EXPECT_FALSE(queued->HasStarted());
}

TEST_F(RigAnimationStateTest, AQueuedEntryFollowsOnTheCompletionOrTheDelayAndKeepsTheRestOfTheFrame) {
    struct Case {
        bool loop;
        double delay;
        int startFrame;
        double remainder;  // of the starting frame, played by the new entry
    };
    // wave lasts 0.25 s (15 frames); 0.26 s is frame 15.6; delay -0.1 starts 0.1 s before the end.
    for (const Case c : {Case{false, 0, 15, 0}, Case{true, 0, 15, 0}, Case{false, 0.26, 16, 0.4 * FRAME},
                         Case{false, -0.1, 9, 0}}) {
        // Each case gets its own state, which the fixture's listeners do not hear; only the
        // listener on the entry records the start.
        RigAnimationState s{data};
        s.SetAnimation(0, "wave", c.loop);
        auto next = s.AddAnimation(0, "walk", true, c.delay);
        next->SetMixDuration(0);
        int started = -1;
        next->OnStart().Add([&](const auto&) { started = frame; });
        frame = 0;
        // Bounded, so an entry that never starts leaves started at -1 and fails the check below
        // instead of hanging the test.
        for (int i = 0; i < 20 && started < 0; ++i) {
            ++frame;
            s.Update(FRAME);
        }
        EXPECT_EQ(started, c.startFrame) << "delay " << c.delay;
        // For the 0.26 s delay the start falls 0.6 into frame 16, so the new entry has already
        // played the other 0.4 of it. In the other cases the start falls on a frame boundary and
        // nothing is left over.
        EXPECT_NEAR(next->TrackTime(), c.remainder, 1e-9) << "delay " << c.delay;
    }
}

TEST_F(RigAnimationStateTest, AQueuedEntryAfterALoopStartsAtTheEndOfTheLoopUnderWay) {
    auto walk = state.SetAnimation(0, "walk", true);
    // 70 frames are ten into the second loop, so the next loop end is frame 120; the 60 frames run
    // later go past it to 130.
    Frames(70);  // into the second loop
    state.AddAnimation(0, "wave", false, 0);
    Frames(60);
    // Only the last four lines matter; the earlier ones are walk's own loop and keyed events.
    EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()),
              (Log{"120 complete walk", "120 interrupt walk", "120 end walk", "120 start wave"}));
}

TEST_F(RigAnimationStateTest, AMixKeepsTheOldEntryUnderTheNewOneUntilItIsOverThenEndsIt) {
    state.SetAnimation(0, "walk", true);
    Frames(30);
    log.clear();
    auto jump = state.SetAnimation(0, "jump", false);  // walk to jump mixes over 0.2 s
    ASSERT_NE(jump->MixingFrom(), nullptr);
    EXPECT_FLOAT_EQ(jump->MixDuration(), 0.2f);
    // Six frames are 0.1 s of the 0.2 s mix, so half of walk's rotation remains: walk itself has
    // moved on from 0.5 s to 0.6 s, and 54 degrees times 0.5 is 27.
    Frames(6);
    state.Apply(skeleton);
    // Walk's arm rotation at 0.6 s is 54 degrees; a third of the way into the mix, 2/3 of it is left.
    EXPECT_NEAR(skeleton.BonePoses()[1].rotation, 54.0 * (1 - 0.1 / 0.2), 1e-3);
    // The mix's twelfth frame, 42 on the fixture's count: walk ends only now, though it was
    // interrupted on frame 30.
    Frames(6);
    EXPECT_EQ(log, (Log{"30 interrupt walk", "30 start jump", "42 end walk"}));
    EXPECT_EQ(jump->MixingFrom(), nullptr);
}

TEST_F(RigAnimationStateTest, ListenersMayChangeTheStateWhileItRaisesEvents) {
    // Added after the fixture's own listener, so "complete wave" is logged before this one
    // replaces the animation from inside the event.
    state.OnComplete().Add([this](const auto& e) {
        if (e->AnimationName() == "wave") {
            state.SetAnimation(0, "jump", false);
        }
    });
    state.SetAnimation(0, "wave", false);
    // One frame past the completion, to show that the interrupted update left nothing behind to be
    // raised again.
    Frames(16);
    EXPECT_EQ(log,
              (Log{"0 start wave", "15 complete wave", "15 interrupt wave", "15 end wave", "15 start jump"}));
    EXPECT_EQ(state.GetCurrent(0)->AnimationName(), "jump");
}

TEST_F(RigAnimationStateTest, ClearingEndsWhatPlaysAndMixesOutButNotWhatNeverStarted) {
    state.SetAnimation(0, "walk", true);
    Frames(1);
    state.SetAnimation(0, "jump", false);  // mixing out walk
    auto queued = state.AddAnimation(0, "wave", false, 0);
    state.SetAnimation(1, "wave", true);
    log.clear();
    state.ClearTracks();
    // The entry being mixed out ends before the one that replaced it, then the next track follows.
    // The "end wave" is the wave of track 1; the queued one on track 0 is marked as ended without
    // an event.
    EXPECT_EQ(log, (Log{"1 end walk", "1 end jump", "1 end wave"}));
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    EXPECT_TRUE(queued->HasEnded());
    // Further updates of the cleared state raise nothing, so the log keeps its three lines.
    Frames(3);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(RigAnimationStateTest, TimeScalesOfTheStateAndTheEntryMultiplyAndBadDeltasCountAsNothing) {
    auto walk = state.SetAnimation(0, "walk", true);
    state.SetTimeScale(2);
    walk->SetTimeScale(1.5f);
    walk->SetTimeScale(-1);  // ignored
    // 0.1 s times 2 for the state and 1.5 for the entry gives 0.3 s. The three deltas after it are
    // not a number, negative and infinite, and none of them may move the time.
    state.Update(0.1);
    state.Update(std::nan(""));
    state.Update(-1);
    state.Update(INFINITY);
    EXPECT_NEAR(walk->TrackTime(), 0.3, 1e-12);
    // Zero is a valid scale, unlike the negative one above: it holds the state still through the
    // next ten frames.
    state.SetTimeScale(0);
    Frames(10);
    EXPECT_NEAR(walk->TrackTime(), 0.3, 1e-12);
}

TEST_F(RigAnimationStateTest, TheFirstEntryOfAnEmptyTrackMayWaitBeforeItStarts) {
    auto wave = state.AddAnimation(0, "wave", false, 0.1);
    // The delay of 0.1 s is exactly six frames: nothing has started after five, and on the sixth
    // the entry starts with no time left over.
    Frames(5);
    EXPECT_FALSE(wave->HasStarted());
    Frames(1);
    EXPECT_EQ(log, (Log{"6 start wave"}));
    EXPECT_NEAR(wave->TrackTime(), 0, 1e-9);
}

TEST_F(RigAnimationStateTest, ZeroLengthLoopsCompleteOncePerUpdateAndTinyLoopsAreCapped) {
    state.SetAnimation(0, "still", true);
    // A loop without length could complete endlessly within one update, so it is held to one
    // completion for each.
    Frames(3);
    EXPECT_EQ(log, (Log{"0 start still", "1 complete still", "2 complete still", "3 complete still"}));
    log.clear();
    state.SetAnimation(0, "wave", true);
    state.Update(1e6);  // four million loops in one update
    // The log also holds the lines for the change from still to wave, so only the completions are
    // counted.
    const auto completes = std::count_if(log.begin(), log.end(), [](const std::string& l) {
        return l.find("complete wave") != std::string::npos;
    });
    EXPECT_EQ(completes, RigAnimationState::MAX_LOOPS_PER_UPDATE);
}

TEST_F(RigAnimationStateTest, UnknownAnimationsAndTracksAreRefusedWithALogLine) {
    EXPECT_EQ(state.SetAnimation(0, "fly", true), nullptr);
    EXPECT_EQ(state.SetAnimation(-1, "walk", true), nullptr);
    // MAX_TRACKS is the first index out of range, as tracks count from zero.
    EXPECT_EQ(state.AddAnimation(RigAnimationState::MAX_TRACKS, "walk", true, 0), nullptr);
    EXPECT_EQ(state.AddAnimation(0, "walk", true, std::nan("")), nullptr);
    EXPECT_EQ(capture.Count(Platform::LogType::Error, "no animation 'fly'"), 1u);
    EXPECT_EQ(capture.Count(Platform::LogType::Error, "track -1 is outside"), 1u);
    // A refused call raises no event, so nothing has started on any track.
    EXPECT_TRUE(log.empty());
}

TEST_F(RigAnimationStateTest, HigherTracksLayTheirKeyedPropertiesOverLowerOnes) {
    state.SetAnimation(0, "jump", false);
    state.SetAnimation(1, "wave", false);
    // Alpha scales what this entry contributes: wave turns the arm by -40 degrees at its end, and
    // half of that is -20.
    state.GetCurrent(1)->SetAlpha(0.5f);
    // 0.25 s: all of wave, but only half of jump.
    Frames(15);
    state.Apply(skeleton);
    EXPECT_NEAR(skeleton.BonePoses()[1].rotation, -20, 1e-4);  // wave at its end, half applied
    EXPECT_NEAR(skeleton.BonePoses()[1].y, 15, 1e-4);          // jump half way, untouched by wave
}

}  // namespace RigAnimationStateTests
