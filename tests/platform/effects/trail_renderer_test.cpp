// Trails on the manual clock: points by distance and age, clearing, the time of -1 that restarts a trail
// empty, the ribbon's mesh and the sorting order that places a trail among the canvases.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/effects/effects_types.h"
#include "platform/effects/trail_renderer.h"
#include "platform/engine/routine.h"
#include "platform/ui/ui_fixture.h"

namespace TrailRendererTests {

using namespace UiTest;
using Platform::Effects::TrailRenderer;

class TrailRendererTest : public UiFixture {
  protected:
    TrailRendererTest() {
        Platform::Effects::RegisterEffectsTypes();
        canvas = MakeCanvas("Canvas", 1000);
        GameObject* go = Child(canvas->GetGameObject(), "Comet", {10, 10});
        trail = go->AddComponent<TrailRenderer>();
        trail->SetTime(0.5f);
        trail->SetMinVertexDistance(5);
        trail->SetStartWidth(8);
        trail->SetEndWidth(2);
    }
    void MoveTo(float x) { trail->GetGameObject()->GetTransform()->SetPosition({x, 300, 0}); }

    Canvas* canvas;
    TrailRenderer* trail;
};

TEST_F(TrailRendererTest, AddsAPointEachMinimumDistanceAndDropsPointsOlderThanItsTime) {
    for (int i = 0; i < 60; ++i) {
        MoveTo(static_cast<float>(i) * 2);  // 2 units a frame: a point every third frame
        Frame();
    }
    // Points every 6 units (0, 6, ... 114); half a second holds the last 30 frames' worth of them.
    EXPECT_GE(trail->PositionCount(), 10);
    EXPECT_LE(trail->PositionCount(), 11);
    EXPECT_FLOAT_EQ(trail->GetPosition(trail->PositionCount() - 1).x, 114);
    EXPECT_FLOAT_EQ(trail->GetPosition(0).x, 114 - 6 * (trail->PositionCount() - 1));
    // Standing still, the old points age out and one point stays where the object is.
    engine->StepFrames(31, 1.0 / 60);
    ASSERT_EQ(trail->PositionCount(), 1);
    EXPECT_FLOAT_EQ(trail->GetPosition(0).x, 118);
    EXPECT_TRUE(trail->MeshVertices().empty());
}

TEST_F(TrailRendererTest, TheRibbonRunsFromTheObjectToTheOldestPointNarrowingWithAge) {
    MoveTo(100);
    Frame();
    MoveTo(130);
    Frame();
    MoveTo(160);
    Frame();
    const auto& v = trail->MeshVertices();
    ASSERT_EQ(v.size(), 6u);  // the head and two older points, two vertices each
    EXPECT_NEAR(std::abs(v[1].position.y - v[0].position.y), 8, 1e-3);  // the head: start width
    EXPECT_LT(std::abs(v[5].position.y - v[4].position.y), 8);
    EXPECT_NEAR(v[4].position.x, -60, 1e-3);  // the oldest point, 60 units behind
}

TEST_F(TrailRendererTest, ATimeOfMinusOneUntilTheFrameEndsRestartsTheTrailEmptyWithItsLengthKept) {
    for (int i = 0; i < 10; ++i) {
        MoveTo(static_cast<float>(i) * 10);
        Frame();
    }
    ASSERT_GT(trail->PositionCount(), 5);
    trail->GetGameObject()->AddComponent<MonoBehaviour>()->RunRoutine([](TrailRenderer* t) -> Routine {
        const float saved = t->Time();
        t->SetTime(-1);
        co_await EndOfFrame{};
        t->SetTime(saved);
    }(trail));
    EXPECT_EQ(trail->PositionCount(), 0);
    Frame();
    EXPECT_FLOAT_EQ(trail->Time(), 0.5f);
    EXPECT_EQ(trail->PositionCount(), 0);
    MoveTo(500);
    Frame();
    EXPECT_EQ(trail->PositionCount(), 1);
    trail->Clear();
    EXPECT_EQ(trail->PositionCount(), 0);
}

TEST_F(TrailRendererTest, ItsSortingOrderPlacesItAmongTheCanvases) {
    MoveTo(100);
    Frame();
    MoveTo(200);
    trail->SetSortingOrder(1001);
    Frame();
    auto lists = UiSystem::DrawLists();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0]->sortingOrder, 1000);
    EXPECT_EQ(lists[1]->sortingOrder, 1001);
    EXPECT_FALSE(lists[1]->vertices.empty());
    trail->SetSortingOrder(999);
    Frame();
    lists = UiSystem::DrawLists();
    EXPECT_EQ(lists[0]->sortingOrder, 999);
    EXPECT_EQ(trail->SortingOrder(), 999);
}

}  // namespace TrailRendererTests
