/*
 * Tests coroutines run by a component: when they resume within a frame, how they nest, and what
 * ends them. The fixture creates a host recorder whose Update and LateUpdate entries mark the
 * phases of a frame, and routines add their own notes to the same journal. Tests start routines
 * with RunRoutine, step the engine and read the order of entries. Guard objects inside routines
 * show when a coroutine frame is destroyed.
 */
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/engine/time.h"
#include "recorder.h"
#include "support/engine_fixture.h"

using namespace Platform;
using EngineTests::Journal;
using EngineTests::Recorder;
using Strings = std::vector<std::string>;

namespace {

// Adds a bare line without an object name, which sets routine notes apart from the host's "H."
// entries.
void Note(const std::string& s) {
    Journal().push_back(s);
}

class RoutineTest : public TestSupport::EngineTest {
  protected:
    RoutineTest() {
        Time::SetFixedDeltaTime(1000.0f);  // keep fixed steps out of the journal
        Journal().clear();
        host = GameObject::Create("H")->AddComponent<Recorder>();
        // Uses up the host's Start, so that later frames add only H.Update and H.LateUpdate.
        Frame();
        Journal().clear();
    }
    Strings Take() { return std::exchange(Journal(), {}); }

    Recorder* host = nullptr;
};

// Notes its destruction, to show that stopping a routine unwinds its frame.
struct Guard {
    std::string name;
    // Runs both when a routine ends normally and when its suspended frame is destroyed.
    ~Guard() { Note(name + " unwound"); }
};

// Takes one frame per step after the first: Steps(2) notes "step 0" when started and finishes in
// the second frame after that.
Routine Steps(int frames) {
    Note("step 0");
    for (int i = 1; i <= frames; ++i) {
        co_await NextFrame{};
        Note("step " + std::to_string(i));
    }
}

TEST_F(RoutineTest, FirstStepRunsInsideTheStartingCall) {
    host->RunRoutine(Steps(2));
    EXPECT_EQ(Take(), (Strings{"step 0"}));
    Frame();
    // A NextFrame wait resumes between Update and LateUpdate.
    EXPECT_EQ(Take(), (Strings{"H.Update", "step 1", "H.LateUpdate"}));
    Frame();
    EXPECT_EQ(Take(), (Strings{"H.Update", "step 2", "H.LateUpdate"}));
    // The routine leaves the engine's count in the frame of its last step, without needing
    // another.
    EXPECT_EQ(engine->RoutineCount(), 0u);
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
    auto routine = []() -> Routine {
        // Started outside a frame, so the first wait lasts to the end of the coming frame and the
        // second to the end of the one after.
        co_await EndOfFrame{};
        Note("end of frame");
        co_await EndOfFrame{};
        Note("end of next frame");
    };
    host->RunRoutine(routine());
    Frame();
    Frame();
    EXPECT_EQ(Take(), (Strings{"H.Update", "H.LateUpdate", "end of frame", "H.Update", "H.LateUpdate",
                               "end of next frame"}));
}

TEST_F(RoutineTest, WaitForSecondsFollowsScaledTimeAndRealtimeIgnoresTheScale) {
    int scaled = 0;
    int real = 0;
    // State comes in as a parameter, not a capture: the lambda is a temporary that dies after this
    // statement, while parameters are kept in the coroutine frame. The referenced variables must
    // outlive the routine.
    host->RunRoutine([](int& done) -> Routine {
        co_await WaitForSeconds{1.0};
        done = 1;
    }(scaled));
    host->RunRoutine([](int& done) -> Routine {
        co_await WaitForSecondsRealtime{1.0};
        done = 1;
    }(real));
    Time::SetTimeScale(0.5f);
    engine->StepFrames(5, 0.25);  // 1.25 s real, 0.625 s scaled
    EXPECT_EQ(real, 1);
    EXPECT_EQ(scaled, 0);
    engine->StepFrames(2, 0.25);  // 0.875 s scaled
    EXPECT_EQ(scaled, 0);
    // The eighth step makes 8 * 0.25 * 0.5 = 1.0 s exactly, so reaching the limit is enough to
    // resume. These values have no rounding error in binary.
    engine->Step(0.25);  // 1.0 s scaled
    EXPECT_EQ(scaled, 1);
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsOneFrame) {
    bool done = false;
    host->RunRoutine([](bool& d) -> Routine {
        co_await WaitForSeconds{0};
        d = true;
    }(done));
    EXPECT_FALSE(done);
    Frame();
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrameFromTheNextFrame) {
    int checks = 0;
    bool ready = false;
    bool done = false;
    host->RunRoutine([](int& c, bool& r, bool& d) -> Routine {
        // Capturing by reference works here because c and r live in the coroutine frame, which
        // stays alive while it waits.
        co_await WaitUntil{[&] {
            ++c;
            return r;
        }};
        d = true;
    }(checks, ready, done));
    // Starting the routine does not evaluate the condition; the first check comes with the next
    // frame.
    EXPECT_EQ(checks, 0);
    Frame();
    Frame();
    EXPECT_EQ(checks, 2);
    ready = true;
    Frame();
    EXPECT_TRUE(done);
    // The check that returns true is the last one, and the routine goes on in that same frame.
    EXPECT_EQ(checks, 3);
}

TEST_F(RoutineTest, WaitingOnAnotherRoutineResumesWhenItEnds) {
    RoutineHandle worker = host->RunRoutine(Steps(2));
    host->RunRoutine([](RoutineHandle w) -> Routine {
        co_await w;
        Note("worker done");
        co_await RoutineHandle{};  // an unknown routine has ended already
        Note("no wait");
    }(worker));
    EXPECT_TRUE(worker.IsRunning());
    engine->StepFrames(2, 0.01);
    EXPECT_FALSE(worker.IsRunning());
    const Strings j = Take();
    EXPECT_NE(std::find(j.begin(), j.end(), "worker done"), j.end());
    EXPECT_NE(std::find(j.begin(), j.end(), "no wait"), j.end());
    // The waiting routine resumes only after the worker's final step, though still within the two
    // frames stepped.
    EXPECT_LT(std::find(j.begin(), j.end(), "step 2"), std::find(j.begin(), j.end(), "worker done"));
}

// Throws only after a wait, so the exception arises while the engine resumes the routine, not in
// the call that started it.
Routine Failing() {
    co_await NextFrame{};
    throw std::runtime_error("child failed");
}

TEST_F(RoutineTest, NestedRoutineRunsInlineAndItsExceptionReachesTheParent) {
    host->RunRoutine([]() -> Routine {
        Note("parent begins");
        // Awaiting a Routine directly runs it as part of this one, with no separate RunRoutine
        // call or handle.
        co_await Steps(1);
        Note("after steps");
        try {
            co_await Failing();
        } catch (const std::exception& e) {
            Note(std::string("caught ") + e.what());
        }
        co_await Failing();  // uncaught: ends the routine with an exception log
        Note("never");
    }());
    // There are three one-frame waits, one in Steps(1) and one in each Failing, which leaves a
    // frame to spare.
    engine->StepFrames(4, 0.01);
    const Strings j = Take();
    const Strings expected{"parent begins", "step 0", "step 1", "after steps", "caught child failed"};
    Strings notes;
    std::copy_if(j.begin(), j.end(), std::back_inserter(notes),
                 [](const std::string& s) { return s[0] != 'H'; });
    EXPECT_EQ(notes, expected);
    // Only the second failure is logged, since the parent caught the first.
    EXPECT_EQ(log.Count(LogType::Exception, "child failed"), 1u);
    EXPECT_EQ(engine->RoutineCount(), 0u);
}

TEST_F(RoutineTest, StoppingByHandleUnwindsTheRoutine) {
    RoutineHandle h = host->RunRoutine([]() -> Routine {
        Guard g{"outer"};
        co_await []() -> Routine {
            Guard inner{"inner"};
            for (;;) {
                co_await NextFrame{};
            }
        }();
    }());
    Frame();
    EXPECT_TRUE(h.IsRunning());
    host->StopRoutine(h);
    EXPECT_FALSE(h.IsRunning());
    // Stopping destroys the nested routine's frame before its parent's, so the guards unwind from
    // the inside out.
    EXPECT_EQ(Take(), (Strings{"H.Update", "H.LateUpdate", "inner unwound", "outer unwound"}));
    host->StopRoutine(h);  // stopping twice is harmless
}

TEST_F(RoutineTest, RoutineMayStopItselfAndEndsAtItsNextWait) {
    RoutineHandle self;
    self = host->RunRoutine([](RoutineHandle& me, Recorder* owner) -> Routine {
        Guard g{"self"};
        co_await NextFrame{};
        // The handle is passed by reference because it is assigned only when RunRoutine returns.
        // By this line a frame has passed, so it is set.
        owner->StopRoutine(me);
        Note("still running until the wait");
        // The stop takes effect here: the code after it still ran, but this wait never resumes and
        // the guard unwinds.
        co_await NextFrame{};
        Note("never");
    }(self, host));
    Frame();
    const Strings j = Take();
    EXPECT_NE(std::find(j.begin(), j.end(), "still running until the wait"), j.end());
    EXPECT_NE(std::find(j.begin(), j.end(), "self unwound"), j.end());
    EXPECT_EQ(std::find(j.begin(), j.end(), "never"), j.end());
}

TEST_F(RoutineTest, RoutinesStopWithTheirComponentAndOnDeactivation) {
    // The name is taken by value, so the coroutine frame owns its copy for as long as the loop
    // runs.
    auto forever = [](std::string name) -> Routine {
        Guard g{name};
        for (;;) {
            co_await NextFrame{};
        }
    };
    GameObject* a = GameObject::Create("A");
    auto* ra = a->AddComponent<Recorder>();
    GameObject* b = GameObject::Create("B");
    auto* rb = b->AddComponent<Recorder>();
    ra->RunRoutine(forever("on A"));
    rb->RunRoutine(forever("on B"));
    Take();

    b->SetActive(false);
    // Deactivation stops the routine at once, without a frame, and after the component's
    // OnDisable.
    EXPECT_EQ(Take(), (Strings{"B.OnDisable", "on B unwound"}));
    Object::Destroy(a);
    Frame();
    const Strings j = Take();
    EXPECT_NE(std::find(j.begin(), j.end(), "on A unwound"), j.end());
    EXPECT_EQ(engine->RoutineCount(), 0u);

    // A refused start returns a handle that tests false and logs an error; it does not throw.
    EXPECT_FALSE(rb->RunRoutine(forever("refused")));  // inactive objects cannot start routines
    EXPECT_EQ(log.Count(LogType::Error, "inactive"), 1u);
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutines) {
    RoutineHandle h = host->RunRoutine(Steps(3));
    // Unlike deactivating the object, disabling the component leaves its routines running through
    // all three steps.
    host->SetEnabled(false);
    engine->StepFrames(3, 0.01);
    EXPECT_FALSE(h.IsRunning());
    const Strings j = Take();
    EXPECT_NE(std::find(j.begin(), j.end(), "step 3"), j.end());
}

TEST_F(RoutineTest, RoutineStartedByARoutineRunsItsFirstStepAtOnce) {
    host->RunRoutine([](Recorder* owner) -> Routine {
        co_await NextFrame{};
        owner->RunRoutine(Steps(1));
        Note("after start");
    }(host));
    Frame();
    const Strings j = Take();
    // The inner RunRoutine call returns only after "step 0", so that note precedes the outer
    // routine's next line.
    EXPECT_LT(std::find(j.begin(), j.end(), "step 0"), std::find(j.begin(), j.end(), "after start"));
    Frame();
    // The inner routine was started in the middle of a frame and goes on in the following one.
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "step 1"), Journal().end());
}

}  // namespace
