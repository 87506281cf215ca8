// The lightning line: a bolt from its start to its end position, as many points as its generations ask,
// a new shape each refresh interval, the same shapes again from the same seed.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/effects/lightning_line.h"
#include "platform/ui/ui_fixture.h"

namespace LightningLineTests {

using namespace UiTest;
using Platform::Effects::LightningLine;

class LightningLineTest : public UiFixture {
  protected:
    LightningLine* Line(uint32_t seed) {
        GameObject* go = Child(MakeCanvas()->GetGameObject(), "Bolt", {10, 10});
        auto* line = go->AddComponent<LightningLine>();
        line->SetSeed(seed);
        line->SetGenerations(4);
        line->SetStartPosition({100, 100, 0});
        line->SetEndPosition({500, 300, 0});
        return line;
    }
};

TEST_F(LightningLineTest, RunsFromItsStartToItsEndThroughJaggedMiddlePoints) {
    LightningLine* line = Line(3);
    const auto& points = line->Points();
    ASSERT_EQ(points.size(), 17u);  // 2^4 segments
    EXPECT_EQ(points.front(), (Vector3{100, 100, 0}));
    EXPECT_EQ(points.back(), (Vector3{500, 300, 0}));
    float offLine = 0;
    for (const Vector3& p : points) {
        // Distance from the straight line y = 100 + (x - 100) / 2.
        offLine = std::max(offLine, std::abs(p.y - (100 + (p.x - 100) / 2)) / std::sqrt(1.25f));
    }
    EXPECT_GT(offLine, 1);
    EXPECT_LT(offLine, 0.15f * 447.3f * 2);  // bounded by the chaos factor's share of the length
    Frame();
    EXPECT_EQ(line->MeshVertices().size(), 2 * points.size());
}

TEST_F(LightningLineTest, TakesANewShapeEachIntervalAndTheSameSeedGivesTheSameShapes) {
    LightningLine* a = Line(9);
    LightningLine* b = Line(9);
    const std::vector<Vector3> first = a->Points();
    EXPECT_EQ(b->Points(), first);
    a->SetRefreshInterval(0.1f);
    b->SetRefreshInterval(0.1f);
    engine->StepFrames(5, 1.0 / 60);
    EXPECT_EQ(a->Points(), first);
    Frame();  // 0.1 s
    EXPECT_NE(a->Points(), first);
    EXPECT_EQ(a->Points(), b->Points());
    a->SetRefreshInterval(0);
    const std::vector<Vector3> held = a->Points();
    engine->StepFrames(20, 1.0 / 60);
    EXPECT_EQ(a->Points(), held);
}

}  // namespace LightningLineTests
