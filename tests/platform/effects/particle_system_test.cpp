// Particle systems on the manual clock: emission by rate and bursts on their frames, cycles that loop or
// end, stopping with or without clearing, pausing, simulating ahead, the particle cap, repeatable seeds,
// and the renderer that draws them (or, disabled, does not while they go on).
#include <vector>

#include <gtest/gtest.h>

#include "platform/effects/effects_types.h"
#include "platform/effects/particle_graphic.h"
#include "platform/effects/particle_size_follower.h"
#include "platform/effects/particle_system.h"
#include "platform/effects/particle_system_renderer.h"
#include "platform/ui/ui_fixture.h"

namespace ParticleSystemTests {

using namespace UiTest;
using namespace Platform::Effects;

// Sums the vertices of all canvases' draw lists. The tests read the sum as four per particle, so
// nothing else in their scenes may draw.
size_t DrawnVertices() {
    size_t n = 0;
    for (const DrawList* list : UiSystem::DrawLists()) {
        n += list->vertices.size();
    }
    return n;
}

class ParticleSystemTest : public UiFixture {
  protected:
    ParticleSystemTest() {
        RegisterEffectsTypes();
        canvas = MakeCanvas();
    }

    // Returns a system that is already playing but has not run a frame yet. Tests can still change
    // its settings before their first Frame(). The long lifetime of 5 s keeps particles from dying
    // in tests that only count births.
    ParticleSystem* System(float rate, std::vector<ParticleBurst> bursts = {}) {
        GameObject* go = Child(canvas->GetGameObject(), "Sparks", {10, 10});
        // Inactive while it is set up, because activation starts it: the rate, the bursts at time
        // 0 and the seed must be there by then.
        go->SetActive(false);
        auto* system = go->AddComponent<ParticleSystem>();
        auto& main = system->Main();
        main.rateOverTime = rate;
        main.bursts = std::move(bursts);
        main.startLifetime = 5;
        main.useAutoRandomSeed = false;
        main.randomSeed = 7;
        go->SetActive(true);  // plays on awake
        return system;
    }

    Canvas* canvas;
};

TEST_F(ParticleSystemTest, EmitsByRateAndBurstsOnTheirFrames) {
    ParticleSystem* system = System(10, {{0, 5}, {0.5f, 3}});
    ASSERT_TRUE(system->IsPlaying());
    std::vector<int> counts;
    for (int frame = 1; frame <= 60; ++frame) {
        Frame();
        counts.push_back(system->ParticleCount());
    }
    EXPECT_EQ(counts[0], 5);           // the burst at 0 on the first frame
    EXPECT_EQ(counts[5], 6);           // one every 0.1 s: the sixth frame reaches it
    EXPECT_EQ(counts[28], 5 + 4);      // frame 29: 0.483 s
    EXPECT_EQ(counts[29], 5 + 5 + 3);  // frame 30: 0.5 s, and the second burst
    // One second at 10 a second gives 10, plus both bursts, 5 and 3. Nothing has died, as
    // particles live 5 s.
    EXPECT_EQ(counts[59], 5 + 10 + 3);
}

TEST_F(ParticleSystemTest, ACycleThatDoesNotLoopStopsEmittingAndTheSystemStopsWhenItsParticlesDie) {
    ParticleSystem* system = System(0, {{0, 4}});
    system->Main().loop = false;
    system->Main().duration = 1;
    system->Main().startLifetime = 0.5f;
    // System() has already started playing, so the cycle is cleared and started afresh under the
    // new loop, duration and lifetime.
    system->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    system->Play();
    Frame();
    EXPECT_EQ(system->ParticleCount(), 4);
    // Counting from Play(): the burst is born on frame 1, frame 30 still shows it, and frame 31 is
    // half a second after the birth. The 28 frames further down lead to frame 59, and the last one
    // completes the second.
    engine->StepFrames(29, 1.0 / 60);
    EXPECT_EQ(system->ParticleCount(), 4);
    Frame();  // half a second after they were born
    EXPECT_EQ(system->ParticleCount(), 0);
    EXPECT_TRUE(system->IsPlaying());  // the cycle still runs
    engine->StepFrames(28, 1.0 / 60);
    EXPECT_TRUE(system->IsEmitting());
    Frame();  // one second
    EXPECT_FALSE(system->IsEmitting());
    // The system counts as stopped at once because no particle is left to wait for when the cycle
    // ends.
    EXPECT_TRUE(system->IsStopped());
    EXPECT_FALSE(system->IsAlive());
}

TEST_F(ParticleSystemTest, LoopingCyclesRepeatTheirBursts) {
    ParticleSystem* system = System(0, {{0, 2}});
    system->Main().duration = 0.5f;
    // One frame more than a second, so that the third cycle has begun and fired its burst. The
    // particles of all three cycles are still alive.
    engine->StepFrames(61, 1.0 / 60);
    EXPECT_EQ(system->ParticleCount(), 2 * 3);  // cycles start at 0, 0.5 and 1 s
}

TEST_F(ParticleSystemTest, StoppingLetsParticlesLiveOutOrClearsThemAndPausingFreezesAll) {
    ParticleSystem* system = System(60);
    engine->StepFrames(10, 1.0 / 60);
    const int emitted = system->ParticleCount();
    // Without arguments, Stop() ends emission but leaves living particles alone; clearing them
    // takes StopEmittingAndClear, as at the end of this test.
    system->Stop();
    EXPECT_FALSE(system->IsPlaying());
    Frame();
    EXPECT_EQ(system->ParticleCount(), emitted);
    EXPECT_TRUE(system->IsAlive());
    system->Play();
    system->Pause();
    // A copy, not a reference, so the later comparison is against the position before the paused
    // frames.
    const Vector3 before = system->Particles()[0].position;
    engine->StepFrames(5, 1.0 / 60);
    EXPECT_EQ(system->Particles()[0].position, before);
    EXPECT_TRUE(system->IsPaused());
    system->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(system->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, SimulatingRunsAheadAndPausesAndTheCapHolds) {
    ParticleSystem* system = System(100);
    system->Main().maxParticles = 50;
    // Two seconds at 100 a second would emit 200 particles, none old enough to die, so the count
    // of 50 comes from the cap alone. Emit() below is held to the same cap.
    system->Simulate(2);
    EXPECT_TRUE(system->IsPaused());
    EXPECT_EQ(system->ParticleCount(), 50);
    system->Emit(10);
    EXPECT_EQ(system->ParticleCount(), 50);
}

TEST_F(ParticleSystemTest, AFixedSeedGivesTheSameParticlesAndGravityPullsThemDown) {
    ParticleSystem* a = System(30);
    a->Main().gravityModifier = 1;
    ParticleSystem* b = System(30);
    b->Main().gravityModifier = 1;
    engine->StepFrames(30, 1.0 / 60);
    ASSERT_EQ(a->ParticleCount(), b->ParticleCount());
    for (int i = 0; i < a->ParticleCount(); ++i) {
        // Exact equality is meant: both systems have the same seed, settings and frame steps, so
        // they do the same arithmetic.
        EXPECT_EQ(a->Particles()[i].position, b->Particles()[i].position);
    }
    // Cone upwards at speed 5, gravity 9.81: after half a second the first particles have turned down.
    EXPECT_LT(a->Particles()[0].velocity.y, 5 * 0.91f - 4);
}

TEST_F(ParticleSystemTest, TheRendererDrawsAQuadPerParticleUnlessDisabled) {
    ParticleSystem* system = System(0, {{0, 3}});
    auto* renderer = system->GetComponent<ParticleSystemRenderer>();
    ASSERT_NE(renderer, nullptr);
    Frame();
    EXPECT_EQ(renderer->MeshVertices().size(), 12u);
    EXPECT_EQ(DrawnVertices(), 12u);
    renderer->SetEnabled(false);
    Frame();
    EXPECT_EQ(DrawnVertices(), 0u);
    // Emitted while the renderer is off, to show that the system goes on without it: 3 + 1
    // particles give 16 vertices once it is enabled again.
    system->Emit(1);
    Frame();
    EXPECT_EQ(system->ParticleCount(), 4);
    renderer->SetEnabled(true);
    Frame();
    EXPECT_EQ(DrawnVertices(), 16u);
}

TEST_F(ParticleSystemTest, AParticleGraphicDrawsTheSystemsBelowItScaledInsteadOfTheirRenderers) {
    GameObject* holder = Child(canvas->GetGameObject(), "Holder", {50, 50});
    auto* graphic = holder->AddComponent<ParticleGraphic>();
    holder->AddComponent<ParticleSizeFollower>()->SetReferenceSize({100, 200});
    ParticleSystem* system = System(0, {{0, 2}});
    // The graphic draws systems below its own object, so the system moves from the canvas to the
    // holder.
    system->GetGameObject()->SetParent(holder);
    system->GetGameObject()->GetTransform()->SetLocalPosition({0, 0, 0});
    // Size and speed are set before the first frame, so the burst's particles are born with them.
    system->Main().startSize = 10;
    system->Main().startSpeed = 0;
    Frame();
    EXPECT_FLOAT_EQ(graphic->Scale(), 0.25f);  // the smaller ratio: 50 / 200
    Frame();
    EXPECT_EQ(DrawnVertices(), 8u);
    // The graphic takes over the drawing. If the system's own renderer also built its quads, each
    // particle would be drawn twice and the count above would be 16.
    EXPECT_TRUE(system->GetComponent<ParticleSystemRenderer>()->MeshVertices().empty());
    const auto& v = graphic->MeshVertices();
    ASSERT_EQ(v.size(), 8u);
    // Vertices 0 and 2 are opposite corners of the first quad, so their x values differ by its
    // full width.
    EXPECT_NEAR(v[2].position.x - v[0].position.x, 2.5f, 1e-4);  // size 10 at a quarter
    // Disabling the system's renderer also hides its particles from the graphic, even though the
    // renderer's own mesh was already empty.
    system->GetComponent<ParticleSystemRenderer>()->SetEnabled(false);
    system->Emit(1);
    Frame();
    EXPECT_EQ(DrawnVertices(), 0u);
}

TEST_F(ParticleSystemTest, WithChildrenReachesTheSystemsBelow) {
    ParticleSystem* parent = System(10);
    GameObject* child = Child(parent->GetGameObject(), "Child", {5, 5});
    auto* inner = child->AddComponent<ParticleSystem>();
    ASSERT_TRUE(inner->IsPlaying());
    // With false only the parent stops. The calls without arguments below include the children,
    // both for Stop() and for Play().
    parent->Stop(false);
    EXPECT_TRUE(inner->IsPlaying());
    parent->Stop();
    EXPECT_FALSE(inner->IsPlaying());
    parent->Play();
    EXPECT_TRUE(inner->IsPlaying());
}

}  // namespace ParticleSystemTests
