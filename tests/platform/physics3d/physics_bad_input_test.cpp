// Sizes, meshes, forces and settings that make no sense: each is refused or left out with a log line,
// and the world goes on stepping and answering queries.
#include <cmath>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/physics3d/capsule_collider.h"
#include "platform/physics3d/mesh_collider.h"
#include "platform/physics3d/physic_material.h"
#include "platform/physics3d/physics.h"
#include "platform/physics3d/physics_world.h"

namespace PhysicsBadInputTests {

using namespace Platform;
using PhysicsTests::PhysicsTest;

class PhysicsBadInputTest : public PhysicsTest {};

// Every ordered comparison with NaN is false, so a plain check such as "size <= 0" lets it
// through; infinity passes that check as well.
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

// Each case builds a collider that cannot join the world, checks that it is absent and reported,
// then mends the one bad value and expects the same collider to join without being added again.
TEST_F(PhysicsBadInputTest, UnusableSizesLeaveTheColliderOutUntilTheyAreMended) {
    struct Case {
        const char* what;
        std::function<Collider*(GameObject*)> make;
        std::function<void(Collider*)> mend;
    };
    const Case cases[] = {
        {"box of NaN size",
         [](GameObject* go) {
             auto* box = go->AddComponent<BoxCollider>();
             box->SetSize({1, NaN, 1});
             return box;
         },
         [](Collider* c) {
             static_cast<BoxCollider*>(c)->SetSize({1, 1, 1});
         }},
        {"box of negative size",
         [](GameObject* go) {
             auto* box = go->AddComponent<BoxCollider>();
             box->SetSize({1, -2, 1});
             return box;
         },
         [](Collider* c) {
             static_cast<BoxCollider*>(c)->SetSize({1, 2, 1});
         }},
        {"sphere of infinite radius",
         [](GameObject* go) {
             auto* sphere = go->AddComponent<SphereCollider>();
             sphere->SetRadius(Inf);
             return sphere;
         },
         [](Collider* c) { static_cast<SphereCollider*>(c)->SetRadius(0.5f); }},
        {"capsule of negative height",
         [](GameObject* go) {
             auto* capsule = go->AddComponent<CapsuleCollider>();
             capsule->SetHeight(-1);
             return capsule;
         },
         [](Collider* c) { static_cast<CapsuleCollider*>(c)->SetHeight(1); }},
        {"sphere on an object scaled by NaN",
         [](GameObject* go) {
             // The scale is spoilt before the collider is added, so the collider meets it on its
             // first attempt to join.
             go->GetTransform()->SetLocalScale({NaN, 1, 1});
             return go->AddComponent<SphereCollider>();
         },
         [](Collider* c) {
             // The mend touches the transform and not the collider, so SyncTransforms has to carry
             // the change over before InWorld is checked, as no step runs in between.
             c->GetGameObject()->GetTransform()->SetLocalScale({1, 1, 1});
             Physics::SyncTransforms();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is emptied for each case, so the messages counted below are this case's own.
        log.Clear();
        GameObject* go = Make("Bad", {0, 0, 5});
        // Without gravity the body stays at z = 5 through the three steps, on the path of the ray
        // cast along +z from the origin. A miss then means the collider is absent, not that it
        // fell away.
        go->AddComponent<Rigidbody>()->SetUseGravity(false);
        Collider* collider = c.make(go);
        EXPECT_FALSE(collider->InWorld());
        EXPECT_GE(log.Count(LogType::Error, "left out of the physics world"), 1u);
        const size_t logged = log.Count(LogType::Error);
        Steps(3);  // nothing more is logged while nothing changes
        EXPECT_EQ(log.Count(LogType::Error), logged);
        EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})).has_value());
        c.mend(collider);
        EXPECT_TRUE(collider->InWorld());
        EXPECT_EQ(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}))->collider.Get(), collider);
        // The object must be gone before the next case, which uses the same spot and expects its
        // first ray to hit nothing.
        Object::DestroyImmediate(go);
    }
}

TEST_F(PhysicsBadInputTest, BadTrianglesAreLeftOutAndTheRestKept) {
    auto* mesh = Make("Mesh", {0, 0, 0})->AddComponent<MeshCollider>();
    // Triangle 0 is good (facing -z at z = 5), 1 names vertex 9, 2 has no area, 3 uses a NaN vertex, and two
    // indices trail.
    mesh->SetMesh({{-1, -1, 5}, {0, 1, 5}, {1, -1, 5}, {2, 2, 2}, {NaN, 0, 0}},
                  {0, 1, 2, 0, 1, 9, 0, 0, 1, 0, 1, 4, 0, 1});
    // Fourteen indices make four triangles and leave two over.
    EXPECT_EQ(log.Count(LogType::Warning, "not a multiple of 3"), 1u);
    EXPECT_EQ(log.Count(LogType::Warning, "beyond the 5 given"), 1u);
    // These two are triangle 2, which names vertex 0 twice, and triangle 3, which uses the NaN
    // vertex 4. Triangle 1 is not among them, as the warning about vertex 9 covers it.
    EXPECT_EQ(
        log.Count(LogType::Warning, "2 triangle(s) have no area or a vertex that is not a finite point"), 1u);
    EXPECT_TRUE(mesh->InWorld());
    const std::optional<RaycastHit> hit = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(hit.has_value());
    // The ray meets the plane z = 5 at x = 0, y = 0, inside the good triangle.
    EXPECT_EQ(hit->triangleIndex, 0);
    // With no usable triangle at all the collider is left out.
    log.Clear();
    // All three points lie on the line x = y = z, so the only triangle has no area.
    mesh->SetMesh({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {0, 1, 2});
    EXPECT_FALSE(mesh->InWorld());
    EXPECT_EQ(log.Count(LogType::Error, "no usable triangle"), 1u);
    // An empty mesh is no error: it is just not there yet.
    log.Clear();
    mesh->SetMesh({}, {});
    EXPECT_FALSE(mesh->InWorld());
    EXPECT_EQ(log.Count(LogType::Error), 0u);
    Steps(2);
}

TEST_F(PhysicsBadInputTest, AConcaveMeshOnABodyCollidesAsItsHull) {
    Ground();
    GameObject* go = Make("Bowl", {0, 2, 0});
    auto* mesh = go->AddComponent<MeshCollider>();
    // The second vector holds half sizes: the mesh is a cube with edges of 1.
    mesh->SetMeshFromBounds(Bounds{{0, 0, 0}, {0.5f, 0.5f, 0.5f}});
    // The mesh was already there without a body, so it is the body's arrival that turns it into a
    // hull and brings the warning.
    auto* body = go->AddComponent<Rigidbody>();
    EXPECT_EQ(log.Count(LogType::Warning, "collides as its convex hull"), 1u);
    Steps(100);
    // The cube's lower face starts at y = 1.5 and takes about 0.55 s to fall, well within the 2 s
    // stepped. At rest on y = 0 its centre is half an edge up, at 0.5.
    EXPECT_NEAR(PositionOf(*body).y, 0.5f, 0.02f);
    // Off the body it is a triangle mesh again.
    Object::DestroyImmediate(body);
    EXPECT_TRUE(mesh->InWorld());
    // Still the one warning from before: going back to a triangle mesh adds none.
    EXPECT_EQ(log.Count(LogType::Warning, "collides as its convex hull"), 1u);
}

TEST_F(PhysicsBadInputTest, BodySettingsAndForcesThatAreNotNumbersAreRefused) {
    Rigidbody* body = Ball("Ball", {0, 0, 0});
    body->SetUseGravity(false);
    body->SetMass(0);
    body->SetMass(-3);
    body->SetMass(NaN);
    // Zero, negative and NaN masses each leave the earlier value, the 1 a ball starts with.
    EXPECT_EQ(body->Mass(), 1);
    body->AddForce({NaN, 0, 0}, ForceMode::Impulse);
    body->AddTorque({0, Inf, 0}, ForceMode::VelocityChange);
    body->SetVelocity({0, NaN, 0});
    body->MovePosition({Inf, 0, 0});
    body->SetDrag(NaN);
    Steps(2);
    // One warning for each refused call: three masses, then force, torque, velocity, move and
    // drag.
    EXPECT_EQ(log.Count(LogType::Warning, "Rigidbody on 'Ball'"), 8u);
    // With gravity off and every call refused, nothing may have moved the ball. A single NaN let
    // through would fail these checks too, since NaN is near nothing.
    EXPECT_NEAR(PositionOf(*body).Magnitude(), 0, 1e-6f);
    EXPECT_NEAR(body->Velocity().Magnitude(), 0, 1e-6f);
    EXPECT_NEAR(body->AngularVelocity().Magnitude(), 0, 1e-6f);
    // The world's settings as well.
    Physics::SetGravity({0, NaN, 0});
    EXPECT_NEAR(Physics::Gravity().y, -9.81f, 1e-6f);
    auto material = std::make_shared<PhysicMaterial>("Odd");
    material->SetBounciness(NaN);
    material->SetBounciness(7);  // clamped
    material->SetDynamicFriction(-1);
    // Out-of-range numbers are pulled to the nearest limit, 7 to 1 and -1 to 0, without a message;
    // the single warning below belongs to the NaN.
    EXPECT_EQ(material->Bounciness(), 1);
    EXPECT_EQ(material->DynamicFriction(), 0);
    EXPECT_EQ(log.Count(LogType::Warning, "PhysicMaterial 'Odd'"), 1u);
}

TEST_F(PhysicsBadInputTest, ACapsuleKeepsItsAxisWhenGivenNone) {
    auto* capsule = Make("Pill", {0, 0, 0})->AddComponent<CapsuleCollider>();
    capsule->SetDirection(3);
    capsule->SetDirection(-1);
    // Both bad values, one on each side of the valid range, leave the axis at its initial 1.
    EXPECT_EQ(capsule->Direction(), 1);
    EXPECT_EQ(log.Count(LogType::Error, "is no axis"), 2u);
}

// When the two modes differ, the stronger one decides for both values, in the rising order
// Average, Minimum, Multiply, Maximum. For example, 0.2 with Minimum against 0.6 with Multiply
// gives 0.2 * 0.6 = 0.12, not 0.2.
TEST_F(PhysicsBadInputTest, CombineModesFollowTheirPriority) {
    using M = PhysicMaterialCombine;
    struct Case {
        float a;
        M modeA;
        float b;
        M modeB;
        float combined;
    };
    const Case cases[] = {
        {0.2f, M::Average, 0.6f, M::Average, 0.4f},  {0.2f, M::Multiply, 0.6f, M::Multiply, 0.12f},
        {0.2f, M::Minimum, 0.6f, M::Minimum, 0.2f},  {0.2f, M::Maximum, 0.6f, M::Maximum, 0.6f},
        {0.2f, M::Average, 0.6f, M::Minimum, 0.2f},  {0.2f, M::Minimum, 0.6f, M::Multiply, 0.12f},
        {0.2f, M::Multiply, 0.6f, M::Maximum, 0.6f}, {0.9f, M::Maximum, 0.6f, M::Average, 0.9f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CombineMaterialValues(c.a, c.modeA, c.b, c.modeB), c.combined, 1e-6f);
        // The same pair swapped must give the same result, so it does not matter which collider
        // comes first.
        EXPECT_NEAR(CombineMaterialValues(c.b, c.modeB, c.a, c.modeA), c.combined, 1e-6f);
    }
    // Without materials the defaults meet: friction 0.6, bounciness 0.
    EXPECT_NEAR(PhysicMaterial::CombinedFriction(nullptr, nullptr), 0.6f, 1e-6f);
    EXPECT_NEAR(PhysicMaterial::CombinedBounciness(nullptr, nullptr), 0, 1e-6f);
}

}  // namespace PhysicsBadInputTests
