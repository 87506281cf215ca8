// Bodies in small scenes, stepped on the engine's fixed step: falling, landing, forces, drag, kinematic
// motion, materials and their combine modes, bodies made of colliders below them.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/physics3d/capsule_collider.h"
#include "platform/physics3d/mesh_collider.h"
#include "platform/physics3d/physic_material.h"
#include "platform/physics3d/physics.h"

namespace PhysicsSimulationTests {

using namespace Platform;
using PhysicsTests::PhysicsTest;

// Steps small scenes and compares the bodies with values from simple mechanics. A test builds its
// bodies, runs Steps for a number of fixed steps of 0.02 s, and then reads velocities and
// positions. A step changes the velocity first and then moves the body by the new velocity, which
// many of the expected values rely on. Tests that loop over cases destroy their objects at the end
// of each one, since leftovers would collide with the next. The constant is the size of gravity,
// which pulls along -y.
constexpr float G = 9.81f;

class PhysicsSimulationTest : public PhysicsTest {};

// Uses one mode for both friction and bounce, so a caller interested in one of them gives the
// other a neutral value. Static friction is left at its default.
std::shared_ptr<PhysicMaterial> Material(float friction, float bounciness, PhysicMaterialCombine combine) {
    auto material = std::make_shared<PhysicMaterial>("Test");
    material->SetDynamicFriction(friction);
    material->SetBounciness(bounciness);
    material->SetFrictionCombine(combine);
    material->SetBounceCombine(combine);
    return material;
}

// Ten steps give v = -9.81 * 0.2 = -1.962 and a drop of 9.81 * 0.0004 * 55 = 0.216. The textbook g
// t² / 2 gives 0.196, so moving the body before changing its velocity, or averaging the two, would
// fail.
TEST_F(PhysicsSimulationTest, FreeFallFollowsTheStepIntegration) {
    Rigidbody* ball = Ball("Ball", {0, 10, 0});
    const int n = 10;
    Steps(n);
    // Velocity first, then position, each step: v = g n dt, y = y0 - g dt² n (n + 1) / 2.
    const double dt = STEP;
    EXPECT_NEAR(ball->Velocity().y, -G * n * dt, 1e-4);
    EXPECT_NEAR(PositionOf(*ball).y, 10 - G * dt * dt * n * (n + 1) / 2, 1e-4);
    EXPECT_NEAR(PositionOf(*ball).x, 0, 1e-6);
}

// The expected height is that of the body's origin, not of the shape's lowest point. For the hung
// sphere the centre rests at 0.5 and the origin half a metre above it, at 1.0.
TEST_F(PhysicsSimulationTest, BodiesComeToRestOnTheGroundAtTheirShapesHeight) {
    struct Case {
        const char* what;
        std::function<Rigidbody*()> make;
        float restingY;
    };
    const Case cases[] = {
        {"sphere of radius 0.5",
         [] {
             return Ball("Ball", {0, 2, 0});
         },
         0.5f},
        {"unit box",
         [] {
             GameObject* go = Make("Crate", {0, 2, 0});
             go->AddComponent<BoxCollider>();
             return go->AddComponent<Rigidbody>();
         },
         0.5f},
        {"capsule lying along x",
         [] {
             GameObject* go = Make("Pill", {0, 2, 0});
             go->AddComponent<CapsuleCollider>()->SetDirection(0);
             return go->AddComponent<Rigidbody>();
         },
         0.5f},
        {"sphere scaled by 2",
         [] {
             GameObject* go = Make("Big", {0, 3, 0});
             // The default radius 0.5 doubles to 1, so the centre comes to rest at y = 1.
             go->GetTransform()->SetLocalScale({2, 2, 2});
             go->AddComponent<SphereCollider>();
             return go->AddComponent<Rigidbody>();
         },
         1.0f},
        {"convex mesh from a unit box's bounds",
         [] {
             GameObject* go = Make("Mesh", {0, 2, 0});
             auto* mesh = go->AddComponent<MeshCollider>();
             mesh->SetConvex(true);
             // The second vector holds half sizes, so this is a box of edge 1.
             mesh->SetMeshFromBounds(Bounds{{0, 0, 0}, {0.5f, 0.5f, 0.5f}});
             return go->AddComponent<Rigidbody>();
         },
         0.5f},
        {"sphere hung half a metre below the body's origin",
         [] {
             GameObject* go = Make("Hung", {0, 3, 0});
             auto* sphere = go->AddComponent<SphereCollider>();
             sphere->SetCenter({0, -0.5f, 0});
             return go->AddComponent<Rigidbody>();
         },
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxCollider* ground = Ground();
        Rigidbody* body = c.make();
        // Two seconds. The longest fall, 2 m, takes about 0.64 s, which leaves time to settle.
        Steps(100);
        // The margin allows for the slight sinking or gap that a contact solver leaves at rest.
        EXPECT_NEAR(PositionOf(*body).y, c.restingY, 0.02f);
        EXPECT_LT(body->Velocity().Magnitude(), 0.05f);
        Object::DestroyImmediate(body->GetGameObject());
        Object::DestroyImmediate(ground->GetGameObject());
    }
}

// Force and Acceleration are gathered and act in the next step, while Impulse and VelocityChange
// alter the velocity at once. Force and Impulse are divided by the mass: 10 / 2 * 0.02 = 0.1 and
// 10 / 2 = 5.
TEST_F(PhysicsSimulationTest, ForceModesChangeTheVelocityAsTheyAreDefined) {
    struct Case {
        ForceMode mode;
        float velocityNow;    // at once, before any step
        float velocityAfter;  // after one step
    };
    // A force of 10 on a mass of 2 over one step of 0.02 s.
    const Case cases[] = {
        {ForceMode::Force, 0, 10.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 0, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2, 10.0f / 2},
        {ForceMode::VelocityChange, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rigidbody* body = Ball("Pushed", {0, 0, 0});
        // Without this, gravity would add to the motion and the ball would not stay on its line.
        body->SetUseGravity(false);
        body->SetMass(2);
        body->AddForce({10, 0, 0}, c.mode);
        EXPECT_NEAR(body->Velocity().x, c.velocityNow, 1e-5f);
        Steps(1);
        EXPECT_NEAR(body->Velocity().x, c.velocityAfter, 1e-5f);
        // The whole first step is travelled at the new velocity: for Force, 0.1 * 0.02 = 0.002.
        EXPECT_NEAR(PositionOf(*body).x, c.velocityAfter * STEP, 1e-5f);
        // An unchanged velocity after a second step shows that the force was used up, and that no
        // drag acts by default.
        Steps(1);  // a force lasts one step
        EXPECT_NEAR(body->Velocity().x, c.velocityAfter, 1e-5f);
        Object::DestroyImmediate(body->GetGameObject());
    }
}

// Uses the two modes that need no moment of inertia. The spin goes to 5 at once, then a step of 50
// * 0.02 adds 1 and makes it 6.
TEST_F(PhysicsSimulationTest, TorqueModesWithoutInertiaActDirectly) {
    Rigidbody* body = Ball("Spun", {0, 0, 0});
    body->SetUseGravity(false);
    // Any angular drag would take its share in each step and spoil the sums.
    body->SetAngularDrag(0);
    body->AddTorque({0, 5, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(body->AngularVelocity().y, 5, 1e-5f);
    body->AddTorque({0, 50, 0}, ForceMode::Acceleration);
    Steps(1);
    EXPECT_NEAR(body->AngularVelocity().y, 5 + 50 * STEP, 1e-4f);
    // The body may turn no faster than its limit.
    body->SetMaxAngularVelocity(2);
    // The spin of 6 from before is cut to the new limit of 2 by this step.
    Steps(1);
    EXPECT_NEAR(body->AngularVelocity().Magnitude(), 2, 1e-4f);
    body->SetFreezeRotation(true);
    // The old spin is cleared first, so anything left at the end could come just from the torque
    // on a frozen body.
    body->SetAngularVelocity({});
    body->AddTorque({0, 5, 0}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(body->AngularVelocity().Magnitude(), 0, 1e-6f);
}

// A step multiplies the velocity by 1 - drag * dt: 10 * (1 - 0.1) = 9. With drag 1000 that factor
// would be -19, so it has to stop at 0.
TEST_F(PhysicsSimulationTest, DragTakesItsFractionOfTheVelocityEachStep) {
    Rigidbody* body = Ball("Slowed", {0, 0, 0});
    body->SetUseGravity(false);
    body->SetDrag(5);
    body->SetVelocity({10, 0, 0});
    Steps(1);
    EXPECT_NEAR(body->Velocity().x, 10 * (1 - 5 * STEP), 1e-4f);
    body->SetDrag(1000);  // more than all of it in one step stops the body, never reverses it
    Steps(1);
    EXPECT_NEAR(body->Velocity().x, 0, 1e-6f);
}

// The box and the ball each reach 0.5 from their centres, so they meet when the centres are 1
// apart: the box at 0.2, in the fourth step.
TEST_F(PhysicsSimulationTest, KinematicBodyMovesWhereItIsToldAndPushesOthers) {
    GameObject* pusher = Make("Pusher", {0, 0, 0});
    pusher->AddComponent<BoxCollider>();
    auto* kinematic = pusher->AddComponent<Rigidbody>();
    kinematic->SetIsKinematic(true);
    Rigidbody* ball = Ball("Ball", {1.2f, 0, 0});
    ball->SetUseGravity(false);
    for (int i = 1; i <= 40; ++i) {
        // The target is an absolute place, not an offset. The body reaches it in the next step,
        // moving 0.05 each time, which is 2.5 m/s.
        kinematic->MovePosition({0.05f * static_cast<float>(i), 0, 0});
        Steps(1);
        EXPECT_NEAR(PositionOf(*kinematic).x, 0.05f * static_cast<float>(i), 1e-5f);
    }
    EXPECT_NEAR(PositionOf(*kinematic).y, 0, 1e-6f);  // no gravity on a kinematic body
    // The ball was met at 0.2 and shoved ahead of the box, never into it.
    EXPECT_GT(PositionOf(*ball).x, 2.0f + 1.0f - 0.02f);
    EXPECT_GT(ball->Velocity().x, 0.5f);
    // Moving its transform moves it as well.
    pusher->GetTransform()->SetPosition({-5, 0, 0});
    // A transform moved from outside is taken over by the body when the next step runs.
    Steps(1);
    EXPECT_NEAR(kinematic->Position().x, -5, 1e-5f);
}

// The ground keeps its default material, with bounciness 0 and mode Average, so the ball's mode
// decides. In the last case averaging would give 0.5, a rebound to about a quarter of the 2.5 m
// drop, which the limit of 0.6 would catch.
TEST_F(PhysicsSimulationTest, BouncinessCombinesByTheModeOfHigherPriority) {
    struct Case {
        const char* what;
        PhysicMaterialCombine ballMode;
        float ballBounciness;
        bool bounces;
    };
    const Case cases[] = {
        {"both default (averaged with 0)", PhysicMaterialCombine::Average, 0, false},
        {"ball 1 at Maximum over the ground's Average", PhysicMaterialCombine::Maximum, 1, true},
        {"ball 1 at Minimum: the ground's 0 wins", PhysicMaterialCombine::Minimum, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxCollider* ground = Ground();
        Rigidbody* ball = Ball("Ball", {0, 3, 0});
        // The material is replaced before the first step, so it is in place for the landing.
        ball->GetGameObject()->GetComponent<SphereCollider>()->SetSharedMaterial(
            Material(0.6f, c.ballBounciness, c.ballMode));
        float highestAfterLanding = 0;
        bool landed = false;
        // Three seconds: the fall takes about 0.7 s and a full rebound as long again.
        for (int i = 0; i < 150; ++i) {
            Steps(1);
            // The ball rests at 0.5, so below 0.55 it has reached the ground. Tracking the height
            // just from then on keeps the starting height of 3 out of the maximum.
            landed = landed || PositionOf(*ball).y < 0.55f;
            if (landed) {
                highestAfterLanding = std::max(highestAfterLanding, PositionOf(*ball).y);
            }
        }
        EXPECT_TRUE(landed);
        if (c.bounces) {
            // A perfect bounce would return to about 3; the lower bound leaves room for losses in
            // the solver.
            EXPECT_GT(highestAfterLanding, 2.0f);
        } else {
            EXPECT_LT(highestAfterLanding, 0.6f);
        }
        Object::DestroyImmediate(ball->GetGameObject());
        Object::DestroyImmediate(ground->GetGameObject());
    }
}

// The ground's mode is the one applied against the crate's default material. The frictions are
// chosen so that another mode would show: for 0.5 and 0.6, Multiply gives 0.3 and a speed of 2.41,
// while Average would give 0.55 and 1.92.
TEST_F(PhysicsSimulationTest, FrictionCombinesByMode) {
    struct Case {
        const char* what;
        float groundFriction;
        PhysicMaterialCombine groundMode;
        float combined;  // against the crate's default 0.6
    };
    const Case cases[] = {
        {"Minimum of 0 and 0.6", 0, PhysicMaterialCombine::Minimum, 0},
        {"Multiply of 0.5 and 0.6", 0.5f, PhysicMaterialCombine::Multiply, 0.3f},
        {"Average of 0.2 and 0.6", 0.2f, PhysicMaterialCombine::Average, 0.4f},
        {"Maximum of 0.1 and 0.6", 0.1f, PhysicMaterialCombine::Maximum, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxCollider* ground = Ground();
        ground->SetSharedMaterial(Material(c.groundFriction, 0, c.groundMode));
        GameObject* go = Make("Crate", {0, 0.5f, 0});
        go->AddComponent<BoxCollider>();
        auto* crate = go->AddComponent<Rigidbody>();
        // Friction acts at the bottom of the crate and would tip it; with rotation frozen it
        // slides flat.
        crate->SetFreezeRotation(true);
        // Lets the contact with the ground settle before the push, so that friction acts from the
        // first sliding step.
        Steps(5);
        crate->SetVelocity({3, 0, 0});
        Steps(10);
        // Sliding friction takes μ g off the speed every second.
        EXPECT_NEAR(crate->Velocity().x, std::max(0.0f, 3 - c.combined * G * 0.2f), 0.1f);
        Object::DestroyImmediate(go);
        Object::DestroyImmediate(ground->GetGameObject());
    }
}

TEST_F(PhysicsSimulationTest, MovingTheTransformOfABodyPlacesItThereWithItsVelocity) {
    Rigidbody* ball = Ball("Ball", {0, 10, 0});
    Steps(10);
    const float speed = ball->Velocity().y;
    ball->GetGameObject()->GetTransform()->SetPosition({3, 20, 0});
    Steps(1);
    EXPECT_NEAR(PositionOf(*ball).x, 3, 1e-5f);
    EXPECT_NEAR(PositionOf(*ball).y, 20 + (speed - G * STEP) * STEP, 1e-4f);
    // Setting the position on the body moves the transform at once; no step runs before the
    // checks.
    ball->SetPosition({0, 5, 0});
    EXPECT_NEAR(PositionOf(*ball).y, 5, 1e-6f);
    EXPECT_NEAR(ball->Position().y, 5, 1e-6f);
}

// The cart has the body and no shape, and the wheel has the shape and no body. The body is found
// through the parent, so the wheel's contact with the ground carries the cart.
TEST_F(PhysicsSimulationTest, CollidersBelowABodyMoveWithIt) {
    Ground();
    GameObject* cart = Make("Cart", {0, 3, 0});
    auto* body = cart->AddComponent<Rigidbody>();
    // The position is in world space: the wheel is 1 below the cart. It rests at 0.5, which leaves
    // the cart at 1.5.
    GameObject* wheel = Make("Wheel", {0, 2, 0}, cart);
    auto* sphere = wheel->AddComponent<SphereCollider>();
    EXPECT_EQ(sphere->AttachedRigidbody(), body);
    // Keeps the cart upright over the wheel instead of letting it roll over.
    body->SetFreezeRotation(true);
    Steps(100);
    EXPECT_NEAR(wheel->GetTransform()->Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(cart->GetTransform()->Position().y, 1.5f, 0.02f);
    // Queries find the part where the body went.
    const std::optional<RaycastHit> hit = Physics::Raycast(Ray({0, 10, 0}, {0, -1, 0}));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider.Get(), sphere);
    EXPECT_EQ(hit->GetRigidbody(), body);
    // For an attached collider the hit's transform is that of the body, although the collider
    // named is the wheel's.
    EXPECT_EQ(hit->GetTransform(), cart->GetTransform());
    EXPECT_NEAR(hit->point.y, wheel->GetTransform()->Position().y + 0.5f, 1e-4f);
    // Without the body the wheel is a static collider again.
    Object::DestroyImmediate(body);
    EXPECT_EQ(sphere->AttachedRigidbody(), nullptr);
    EXPECT_TRUE(sphere->InWorld());
}

// The ball starts at its resting height, so four seconds go to settling and falling asleep.
TEST_F(PhysicsSimulationTest, RestingBodiesFallAsleepAndWakeWhenTheirGroundGoes) {
    BoxCollider* ground = Ground();
    Rigidbody* ball = Ball("Ball", {0, 0.5f, 0});
    Steps(200);
    EXPECT_TRUE(ball->IsSleeping());
    Object::Destroy(ground->GetGameObject());
    // In 0.4 s a ball that wakes falls roughly 0.75 m, far below the 0.2 checked. One that stayed
    // asleep would hang at 0.5.
    Steps(20);
    EXPECT_FALSE(ball->IsSleeping());
    EXPECT_LT(PositionOf(*ball).y, 0.2f);
}

TEST_F(PhysicsSimulationTest, GravityAppliesToEveryBodyThatUsesIt) {
    Rigidbody* falling = Ball("Falling", {0, 0, 0});
    Rigidbody* floating = Ball("Floating", {5, 0, 0});
    floating->SetUseGravity(false);
    Physics::SetGravity({0, 0, -2});
    Steps(5);
    EXPECT_NEAR(falling->Velocity().z, -2 * 5 * STEP, 1e-5f);
    EXPECT_NEAR(falling->Velocity().y, 0, 1e-6f);
    EXPECT_NEAR(floating->Velocity().Magnitude(), 0, 1e-6f);
}

}  // namespace PhysicsSimulationTests
