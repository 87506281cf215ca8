// Splines and their walkers on the manual clock: shapes (straight, smooth, with handles), measuring by
// length, refreshing, walking by time or speed with path-completed events on exact frames, and paths
// with too few points.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/transform.h"
#include "platform/splines/spline_path.h"
#include "platform/splines/spline_types.h"
#include "platform/splines/spline_walker_by_speed.h"
#include "platform/splines/spline_walker_by_time.h"
#include "support/engine_fixture.h"

namespace SplineTests {

using namespace Platform;
using namespace Platform::Splines;

// Checks splines and walkers by building them from game objects and stepping the engine frame by
// frame. Path makes a measured spline, Walker puts a walker on it, and its listener writes the
// current frame number into a shared list. Frames advances that number together with the engine,
// so a test can compare the list with exact frame numbers. Tests that call Frame directly leave
// the number alone, which is fine where no completion is checked.
class SplineTest : public TestSupport::EngineTest {
  protected:
    // A spline whose children are points at the given positions.
    SplinePath* Path(std::vector<Vector3> positions, SplineMode mode = SplineMode::Linear) {
        GameObject* go = GameObject::Create("Path");
        // The names P0, P1 and so on let tests find a single point again with FindChild.
        for (size_t i = 0; i < positions.size(); ++i) {
            GameObject* point = GameObject::Create("P" + std::to_string(i));
            point->SetParent(go);
            point->GetTransform()->SetPosition(positions[i]);
        }
        // The component goes on after its points exist, and the explicit Refresh lets a test
        // measure the path without running a frame first.
        auto* spline = go->AddComponent<SplinePath>();
        spline->SetMode(mode);
        spline->Refresh();
        return spline;
    }

    template <typename W>
    W* Walker(SplinePath* spline, TravelMode mode) {
        auto* walker = GameObject::Create("Walker")->AddComponent<W>();
        walker->SetSpline(spline);
        walker->SetTravelMode(mode);
        // This listener is added before any that a test adds itself. It reads the frame number
        // when the event is raised, not when it is added.
        walker->OnPathCompleted().Add([this] { completed.push_back(frame); });
        return walker;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // Counting before the engine steps makes the first frame number 1, so a one-second
            // walk at 60 frames per second completes on 60.
            ++frame;
            Frame();
        }
    }

    static void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }

    std::vector<int> completed;
    int frame = 0;
};

TEST_F(SplineTest, ALinearPathIsMeasuredAlongItsLengthSoThatTMovesEvenly) {
    SplinePath* spline = Path({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}});
    // Two legs of 100 give 200, so t = 0.25 lies 50 along the first leg and t = 0.75 lies 150
    // along the path, halfway up the second. A t above 1 is held at the end.
    EXPECT_NEAR(spline->Length(), 200, 1e-3);
    ExpectNear(spline->GetPoint(0.25f), {50, 0, 0});
    ExpectNear(spline->GetPoint(0.75f), {100, 50, 0});
    ExpectNear(spline->GetPoint(2), {100, 100, 0});
    ExpectNear(spline->GetTangent(0.75f), {0, 1, 0});
    spline->SetLoop(true);
    // Looping adds the closing leg from (100, 100) back to the origin, about 141.4 long, so t = 1
    // is the first point again.
    EXPECT_NEAR(spline->Length(), 200 + 100 * std::sqrt(2.0f), 1e-2);
    ExpectNear(spline->GetPoint(1), {0, 0, 0});
}

TEST_F(SplineTest, SmoothPathsPassThroughTheirPointsAndHandlesBendBezierOnes) {
    SplinePath* spline = Path({{0, 0, 0}, {100, 100, 0}, {200, 0, 0}}, SplineMode::Smooth);
    ExpectNear(spline->GetPoint(0.5f), {100, 100, 0}, 0.5f);
    // The straight lines between the points add up to about 282.8; a curve through the same points
    // has to be longer.
    EXPECT_GT(spline->Length(), 2 * 100 * std::sqrt(2.0f));
    // A Bezier path whose first point's handle points straight up bulges upwards before it turns.
    SplinePath* bent = Path({{0, 0, 0}, {100, 0, 0}}, SplineMode::Bezier);
    GameObject* handle = GameObject::Create("Out");
    handle->SetParent(bent->GetGameObject()->FindChild("P0"));
    handle->GetTransform()->SetPosition({0, 90, 0});
    // Without this call the new handle would not yet count, as no frame runs before the check.
    bent->Refresh();
    EXPECT_GT(bent->GetPoint(0.3f).y, 20);
    // Collapsing the handle onto its point and building a linear path straightens it again.
    handle->GetTransform()->SetLocalPosition({0, 0, 0});
    bent->ConstructLinearPath();
    EXPECT_EQ(bent->Mode(), SplineMode::Linear);
    ExpectNear(bent->GetPoint(0.3f), {30, 0, 0});
    // Building the linear path also moves the handle, to a third of the way along the 100-long
    // leg.
    ExpectNear(handle->GetTransform()->Position(), {100.0f / 3, 0, 0});
}

TEST_F(SplineTest, MovedPointsRefreshThePathOnTheNextUpdateUnlessAutoRefreshIsOff) {
    SplinePath* spline = Path({{0, 0, 0}, {100, 0, 0}});
    Transform* last = spline->GetGameObject()->FindChild("P1")->GetTransform();
    last->SetPosition({300, 0, 0});
    Frame();
    EXPECT_NEAR(spline->Length(), 300, 1e-3);
    spline->SetAutoRefresh(false);
    last->SetPosition({50, 0, 0});
    Frame();
    // The point is already at 50, but the old measure stays until Refresh is called by hand.
    EXPECT_NEAR(spline->Length(), 300, 1e-3);
    spline->Refresh();
    EXPECT_NEAR(spline->Length(), 50, 1e-3);
}

TEST_F(SplineTest, WalkersByTimeCompleteOnTheExactFrameOnceInLoopsOrBackAndForth) {
    struct Case {
        TravelMode mode;
        std::vector<int> frames;
        Vector3 at;  // after 150 frames
    };
    // The 150 frames last 2.5 s and one pass takes 1 s. Once stops at the end, Loop is halfway
    // through its third pass, and PingPong is halfway through its third leg, which runs forward
    // again; both of these stand at 50.
    for (const Case& c :
         {Case{TravelMode::Once, {60}, {100, 0, 0}}, Case{TravelMode::Loop, {60, 120}, {50, 0, 0}},
          Case{TravelMode::PingPong, {60, 120}, {50, 0, 0}}}) {
        // All cases share one fixture, so the list and the frame number start afresh for each.
        completed.clear();
        frame = 0;
        SplinePath* spline = Path({{0, 0, 0}, {100, 0, 0}});
        auto* walker = Walker<SplineWalkerByTime>(spline, c.mode);
        walker->SetTravelTime(1);
        Frames(150);
        EXPECT_EQ(completed, c.frames) << static_cast<int>(c.mode);
        ExpectNear(walker->GetGameObject()->GetTransform()->Position(), c.at, 0.01f);
        EXPECT_EQ(walker->IsWalking(), c.mode != TravelMode::Once);
        // A looping walker left alive would go on adding its completions to the next case's list.
        GameObject::Destroy(spline->GetGameObject());
        GameObject::Destroy(walker->GetGameObject());
    }
}

TEST_F(SplineTest, AWalkerBySpeedTakesThePathLengthOverItsSpeedAndTurnsAlongIt) {
    SplinePath* spline = Path({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}});
    auto* walker = Walker<SplineWalkerBySpeed>(spline, TravelMode::Once);
    walker->SetSpeed(100);
    walker->SetLookAt(LookAtMode::Forward2D);
    // 90 frames at 100 units per second cover 150 units: the whole first leg and half of the
    // second, where the path heads along +y and the angle is 90 degrees. Another 30 frames reach
    // the full 200.
    Frames(90);
    ExpectNear(walker->GetGameObject()->GetTransform()->Position(), {100, 50, 0}, 0.01f);
    EXPECT_NEAR(walker->GetGameObject()->GetTransform()->EulerAngles().z, 90, 0.5);
    Frames(30);
    EXPECT_EQ(completed, (std::vector<int>{120}));
    walker->Restart();
    // No frame runs in between, so Restart itself must put the walker back at the start.
    ExpectNear(walker->GetGameObject()->GetTransform()->Position(), {0, 0, 0});
    EXPECT_TRUE(walker->IsWalking());
}

TEST_F(SplineTest, AVeryShortLoopRaisesAtMostAHundredCompletionsInOneFrame) {
    SplinePath* spline = Path({{0, 0, 0}, {1, 0, 0}});
    auto* walker = Walker<SplineWalkerBySpeed>(spline, TravelMode::Loop);
    // One frame at this speed covers over 16 million units of a path 1 unit long, so the number of
    // completions has to be capped for the frame to end.
    walker->SetSpeed(1e9f);
    Frames(1);
    EXPECT_EQ(completed.size(), 100u);
}

TEST_F(SplineTest, PathsWithFewerThanTwoPointsHaveNoLengthAndWalkersOnThemStayPut) {
    for (const std::vector<Vector3>& points : {std::vector<Vector3>{}, std::vector<Vector3>{{7, 8, 0}}}) {
        SplinePath* spline = Path(points);
        EXPECT_FALSE(spline->IsUsable());
        EXPECT_EQ(spline->Length(), 0);
        // With no points the result is a default Vector3; with one point it is that point,
        // whatever t is.
        ExpectNear(spline->GetPoint(0.5f), points.empty() ? Vector3{} : points[0]);
        spline->Refresh();
        auto* walker = Walker<SplineWalkerByTime>(spline, TravelMode::Loop);
        walker->GetGameObject()->GetTransform()->SetPosition({1, 2, 3});
        Frames(3);
        ExpectNear(walker->GetGameObject()->GetTransform()->Position(), {1, 2, 3});
        EXPECT_TRUE(completed.empty());
    }
    // Each spline was refreshed at least twice, in Path and again by the test, yet warns once. The
    // walkers also warn once each, not on each of their three frames.
    EXPECT_EQ(log.Count(LogType::Warning, "0 point(s); a path needs two"), 1u);
    EXPECT_EQ(log.Count(LogType::Warning, "1 point(s); a path needs two"), 1u);
    EXPECT_EQ(log.Count(LogType::Warning, "its spline has no length; it stays where it is"), 2u);
}

TEST_F(SplineTest, SceneFilesDescribeSplinesWithAuthoredPointsAndWalkersThatReferToThem) {
    // The scene text names its component types as strings, so they have to be registered before
    // the scene loads.
    RegisterSplineTypes();
    SceneManager::RegisterSceneText("Path", R"({"name": "Path", "objects": [
        {"name": "A", "children": [{"name": "Out", "components": []}]},
        {"name": "B"},
        {"name": "Spline", "components": [{"type": "Engine.Splines.SplinePath",
            "fields": {"mode": "Linear", "points": [{"ref": "A"}, {"ref": "B"}]}}]},
        {"name": "Walker", "components": [{"type": "Engine.Splines.SplineWalkerByTime",
            "fields": {"spline": {"ref": "Spline"}, "travelTime": 0.5, "travelMode": "PingPong"}}]}]})");
    ASSERT_TRUE(engine->LoadSceneNow("Path"));
    // The points are separate objects given by reference, not children of the spline. Moving B
    // after loading gives the path its length of 40, with no call to Refresh.
    GameObject::Find("B")->GetTransform()->SetPosition({0, 40, 0});
    auto* walker = GameObject::Find("Walker")->GetComponent<SplineWalkerByTime>();
    ASSERT_NE(walker, nullptr);
    walker->OnPathCompleted().Add([this] { completed.push_back(frame); });
    // 45 frames are 0.75 s. The first leg ends at 0.5 s, on frame 30, and the other 15 frames
    // bring the walker halfway back, from 40 to 20.
    Frames(45);
    EXPECT_EQ(completed, (std::vector<int>{30}));
    ExpectNear(walker->GetGameObject()->GetTransform()->Position(), {0, 20, 0}, 0.01f);
    EXPECT_FALSE(walker->IsGoingForward());
}

TEST_F(SplineTest, AListenerMayRemoveItselfAndAnotherWhileThePathCompletes) {
    SplinePath* spline = Path({{0, 0, 0}, {10, 0, 0}});
    auto* walker = Walker<SplineWalkerByTime>(spline, TravelMode::Loop);
    // A pass lasts exactly one frame, so the event is raised on each of the two frames.
    walker->SetTravelTime(1.0f / 60);
    std::vector<std::string> calls;
    // Both handles are declared before the listeners because the first one captures them by
    // reference and reads them only when the event is raised, after both have been assigned.
    EventHandle second = 0;
    EventHandle first = 0;
    first = walker->OnPathCompleted().Add([&] {
        calls.push_back("first");
        walker->OnPathCompleted().Remove(first);
        walker->OnPathCompleted().Remove(second);
    });
    second = walker->OnPathCompleted().Add([&] { calls.push_back("second"); });
    Frames(2);
    // "second" is removed before its turn in the same raise and must not run even once, while the
    // fixture's own listener still hears both completions.
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_EQ(completed, (std::vector<int>{1, 2}));
}

}  // namespace SplineTests
