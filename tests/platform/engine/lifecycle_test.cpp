/*
 * Pins the order in which the engine calls the hooks of behaviours, along with time keeping,
 * object lookup, pause, quit and teardown. Recorder components write lines such as "A.Update" to a
 * shared journal while the tests drive frames with Frame() or engine->Step(). Take() empties the
 * journal, so an expectation covers only the calls since the previous Take(); where its result is
 * dropped, it discards entries from the set-up. The journal outlives a single test, so the fixture
 * clears it first.
 */
#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "recorder.h"
#include "support/engine_fixture.h"

using namespace Platform;
using EngineTests::Journal;
using EngineTests::Recorder;
using Strings = std::vector<std::string>;

namespace {

class LifecycleTest : public TestSupport::EngineTest {
  protected:
    LifecycleTest() {
        // At 1000 seconds a step, frames of about 1/60 second don't add up to one within a test.
        Time::SetFixedDeltaTime(1000.0f);  // fixed steps only where a test asks for them
        Journal().clear();
    }
    // The journal since the last call.
    Strings Take() { return std::exchange(Journal(), {}); }
};

TEST_F(LifecycleTest, AddedComponentWakesAtOnceAndStartsBeforeItsFirstUpdate) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (Strings{"A.Awake", "A.OnEnable"}));

    Frame();
    EXPECT_EQ(Take(), (Strings{"A.Start", "A.Update", "A.LateUpdate"}));
    // The second frame shows that Start isn't repeated.
    Frame();
    EXPECT_EQ(Take(), (Strings{"A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, AllStartsOfAFrameRunBeforeItsUpdates) {
    GameObject::Create("A")->AddComponent<Recorder>();
    GameObject::Create("B")->AddComponent<Recorder>();
    Take();
    Frame();
    // Each phase covers all objects before the next begins, so "B.Start" comes ahead of
    // "A.Update".
    EXPECT_EQ(Take(),
              (Strings{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectSleepsUntilActivated) {
    GameObject* parent = GameObject::Create("P");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("C");
    // Parented before the component is added: the inactive parent then holds back even Awake,
    // which AddComponent would otherwise run at once.
    child->SetParent(parent);
    child->AddComponent<Recorder>();
    Frame();
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(child->ActiveInHierarchy());

    parent->SetActive(true);
    EXPECT_EQ(Take(), (Strings{"C.Awake", "C.OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(Take(), (Strings{"C.OnDisable"}));
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Strings{"C.OnEnable"}));  // Awake only once
}

TEST_F(LifecycleTest, InactiveChildStaysAsleepWhenItsParentWakes) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C");
    child->SetParent(parent);
    child->SetActive(false);
    child->AddComponent<Recorder>();
    // Switching the parent off and on gives the child a chance to wake; its own inactive flag must
    // still win, so not even Awake is recorded.
    parent->SetActive(false);
    parent->SetActive(true);
    Frame();
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DisabledBehaviourIsAwakeButGetsNoUpdates) {
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>();
    r->SetEnabled(false);
    // AddComponent has already run Awake and OnEnable, so disabling adds OnDisable. Start remains
    // pending and runs in the first frame after the behaviour is enabled again.
    EXPECT_EQ(Take(), (Strings{"A.Awake", "A.OnEnable", "A.OnDisable"}));
    Frame();
    EXPECT_TRUE(Take().empty());
    r->SetEnabled(true);
    Frame();
    EXPECT_EQ(Take(), (Strings{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, DestructionWaitsForTheEndOfTheFrame) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>();
    GameObject* child = GameObject::Create("B");
    child->SetParent(go);
    child->AddComponent<Recorder>();
    Ref<GameObject> ref(go);
    // This frame gets Start out of the way, so the list below holds only the last frame and the
    // destruction.
    Frame();
    Take();

    Object::Destroy(go);
    EXPECT_TRUE(ref);  // still there until the frame ends
    EXPECT_TRUE(Take().empty());
    Frame();
    // The marked objects still get their full last frame. Then the whole hierarchy is disabled
    // before any of it is destroyed, with the parent ahead of the child both times.
    EXPECT_EQ(Take(), (Strings{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate", "A.OnDisable",
                               "B.OnDisable", "A.OnDestroy", "B.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(Recorder::Alive(), 0);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    Frame();
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DestroyingAComponentDuringUpdateKeepsTheOthersRunning) {
    GameObject* go = GameObject::Create("A");
    auto* doomed = go->AddComponent<Recorder>();
    GameObject::Create("B")->AddComponent<Recorder>();
    Frame();
    Take();
    // Only the component is destroyed; its object stays usable, as the lookup at the end shows.
    // The first frame still updates A, and the second updates B alone.
    Object::Destroy(doomed);
    Frame();
    Frame();
    EXPECT_EQ(Take(), (Strings{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate", "A.OnDisable",
                               "A.OnDestroy", "B.Update", "B.LateUpdate"}));
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    Time::SetFixedDeltaTime(0.02f);
    GameObject::Create("A")->AddComponent<Recorder>();
    Take();
    // Each call empties the journal, so it counts the fixed steps since the previous call and not
    // the total.
    auto fixedSteps = [&] {
        const Strings j = Take();
        return std::count(j.begin(), j.end(), "A.FixedUpdate");
    };
    engine->Step(0.05);  // 2.5 steps due: two now, half carried over
    EXPECT_EQ(fixedSteps(), 2);
    engine->Step(0.01);  // 0.6 steps due... 0.5 + 0.5 = 1
    EXPECT_EQ(fixedSteps(), 1);
    // With the scale at 0 no fixed step falls due and the scaled delta is 0, while the unscaled
    // delta still reports the 0.3 seconds.
    Time::SetTimeScale(0);
    engine->Step(0.3);
    EXPECT_EQ(fixedSteps(), 0);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.3f);
}

TEST_F(LifecycleTest, FixedStepsComeBeforeUpdates) {
    Time::SetFixedDeltaTime(0.02f);
    GameObject::Create("A")->AddComponent<Recorder>();
    Take();
    // Exactly one fixed step falls due. It runs even ahead of Start in the component's first
    // frame.
    engine->Step(0.02);
    EXPECT_EQ(Take(), (Strings{"A.FixedUpdate", "A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, TimeComesFromTheClock) {
    engine->Step(0.1);
    engine->Step(0.2);
    EXPECT_EQ(Time::FrameCount(), 2);
    EXPECT_NEAR(Time::SinceStart(), 0.3, 1e-9);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 0.3, 1e-9);
    EXPECT_NEAR(Time::DeltaTime(), 0.2, 1e-6);
    clock->Advance(5.0);  // a long stall: real time moves, the frame delta is capped
    Frame();
    // Real time is 0.1 + 0.2 + 5 plus the frame's own 1/60, whereas the frame delta stops at a
    // third of a second.
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 5.3 + 1.0 / 60, 1e-6);
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0 / 3.0, 1e-6);
    EXPECT_EQ(Time::UtcNowMilliseconds(), clock->UtcMilliseconds());
}

TEST_F(LifecycleTest, AnExceptionInOneUpdateIsLoggedAndTheFrameGoesOn) {
    GameObject::Create("A")->AddComponent<Recorder>()->throwInUpdate = true;
    GameObject::Create("B")->AddComponent<Recorder>();
    Take();
    Frame();
    Frame();
    EXPECT_EQ(log.Count(LogType::Exception, "update failed"), 2u);
    const Strings j = Take();
    // The exception stays confined to one call: B is updated in both frames, and A still gets
    // LateUpdate and is tried again in the next frame.
    EXPECT_EQ(std::count(j.begin(), j.end(), "B.Update"), 2);
    EXPECT_EQ(std::count(j.begin(), j.end(), "A.LateUpdate"), 2);
}

TEST_F(LifecycleTest, ComponentsAreFoundByTypeOnTheObjectAndAmongChildren) {
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = GameObject::Create("Mid");
    mid->SetParent(root);
    GameObject* leaf = GameObject::Create("Leaf");
    leaf->SetParent(mid);
    auto* deep = leaf->AddComponent<Recorder>();
    auto* other = mid->AddComponent<EngineTests::Other>();

    EXPECT_EQ(root->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), deep);
    EXPECT_EQ(root->GetComponentInChildren<MonoBehaviour>(), other);  // own first, then children depth first
    EXPECT_EQ(mid->GetComponent(MonoBehaviour::StaticType()), other);
    leaf->SetActive(false);
    // The inactive leaf is skipped by default; passing true brings it back.
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), deep);
    EXPECT_EQ(root->GetComponentsInChildren<MonoBehaviour>(true).size(), 2u);
    // A component can start a lookup too; it searches its own object and so finds itself.
    EXPECT_EQ(deep->GetComponent<Recorder>(), deep);
}

TEST_F(LifecycleTest, PathLookupFindsActiveObjectsOnly) {
    GameObject* ui = GameObject::Create("UIRoot");
    GameObject* layers = GameObject::Create("Layers");
    layers->SetParent(ui);
    GameObject* boot = GameObject::Create("BootLayer");
    boot->SetParent(layers);
    EXPECT_EQ(GameObject::Find("UIRoot/Layers/BootLayer"), boot);
    EXPECT_EQ(GameObject::Find("/UIRoot/Layers/BootLayer"), boot);
    // A name without a slash matches at any depth, whereas a path must begin at a root object.
    EXPECT_EQ(GameObject::Find("BootLayer"), boot);
    EXPECT_EQ(boot->Path(), "UIRoot/Layers/BootLayer");
    EXPECT_EQ(GameObject::Find("Layers/BootLayer"), nullptr);  // a path starts at a root
    EXPECT_EQ(GameObject::Find("UIRoot/Nope"), nullptr);
    // Deactivating an object in the middle is enough: the boot object's own flag is still set, but
    // it is no longer active in the hierarchy.
    layers->SetActive(false);
    EXPECT_EQ(GameObject::Find("UIRoot/Layers/BootLayer"), nullptr);
    EXPECT_EQ(ui->FindChild("Layers/BootLayer"), boot);  // relative lookup sees inactive ones
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveObjectSendsToSleep) {
    GameObject* sleeping = GameObject::Create("S");
    sleeping->SetActive(false);
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>();
    Take();
    go->SetParent(sleeping);
    EXPECT_EQ(Take(), (Strings{"A.OnDisable"}));
    // The object is already a child of `sleeping`, so the reverse link would close a cycle and is
    // refused.
    EXPECT_THROW(sleeping->SetParent(go), System::InvalidOperationException);
}

TEST_F(LifecycleTest, PauseAndQuitReachBehavioursAndApplicationEvents) {
    GameObject::Create("A")->AddComponent<Recorder>();
    Take();
    std::vector<bool> pauses;
    int quits = 0;
    int lows = 0;
    Application::FocusPaused().Add([&](bool p) { pauses.push_back(p); });
    Application::Quitting().Add([&] { ++quits; });
    Application::LowMemory().Add([&] { ++lows; });

    engine->SetApplicationPaused(true);
    engine->SetApplicationPaused(false);
    engine->RaiseLowMemory();
    Application::Quit();
    // A second request changes nothing: the hook and the event each fire once.
    Application::Quit();
    // No frame runs in this test, so the pause and quit hooks are called directly from these
    // requests.
    EXPECT_EQ(Take(), (Strings{"A.Pause", "A.Resume", "A.Quit"}));
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(lows, 1);
    EXPECT_TRUE(engine->QuitRequested());
}

TEST_F(LifecycleTest, EngineTeardownDestroysEverything) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>();
    // This mark protects an object from scene changes only; the end of the engine destroys it all
    // the same.
    Object::DontDestroyOnLoad(go);
    GameObject::Create("B")->AddComponent<Recorder>();
    Take();
    // The destruction finishes before reset() returns, so `go` must not be used after this line.
    engine.reset();
    const Strings j = Take();
    // Counts instead of a full list: each object is destroyed exactly once, and the order between
    // them is left open.
    EXPECT_EQ(std::count(j.begin(), j.end(), "A.OnDestroy"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "B.OnDestroy"), 1);
    EXPECT_EQ(Recorder::Alive(), 0);
}

}  // namespace
