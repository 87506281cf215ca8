// Ray casts and overlaps against boxes, spheres, capsules and meshes, with points, normals and distances
// worked out by hand; what queries see of triggers, layers and back faces; bad rays.
#include <cmath>
#include <functional>
#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/physics3d/capsule_collider.h"
#include "platform/physics3d/mesh_collider.h"
#include "platform/physics3d/physics.h"
#include "platform/physics3d/physics_world.h"

namespace PhysicsQueriesTests {

using namespace Platform;
using PhysicsTests::PhysicsTest;

// Checks what Physics ray casts, line casts and sphere overlaps return, with distances small
// enough to work out by hand. Most tests place a few colliders with Make, query at once without
// stepping, and compare the collider, point, normal and distance that come back. The query
// switches for triggers, back faces and transform syncing belong to Physics as a whole, so each
// test that depends on one sets it before casting. Timing matters in the last two tests: a moved
// transform is seen after a sync or a step, and a destroyed object after the frame ends.
class PhysicsQueriesTest : public PhysicsTest {};

// Compares one component at a time, so a failure names the axis that is off. The default tolerance
// leaves room for float rounding in the square roots and rotations of the expected values.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Has a turn about all three axes, so a box turned by it cannot pass a test that treats it as
// aligned with the world.
const Quaternion kTurned = Quaternion::Euler(30, 45, 10);

TEST_F(PhysicsQueriesTest, RaycastsReportTheHitOfEachShape) {
    // One shape, one ray and the full hit expected. The shape is built by a function rather than
    // stored, so that it exists in the world just while its own case runs.
    struct Case {
        const char* what;
        std::function<Collider*()> make;
        Ray ray;
        Vector3 point;
        Vector3 normal;
        float distance;
        // -1 is the index expected of a shape that has no triangles. -2 is a marker used by this
        // table alone: some triangle of a bounds mesh, whichever of a face's two the ray meets.
        int triangle = -1;
    };
    const float root3 = std::sqrt(3.0f);
    const Vector3 centre{0, 0, 5};
    const Case cases[] = {
        {"box, onto its near face",
         [&] {
             auto* box = Make("Box", centre)->AddComponent<BoxCollider>();
             // Size is the full edge length: 2 around z = 5 spans 4 to 6, so a ray from z = 0
             // meets the face after 4.
             box->SetSize({2, 2, 2});
             return box;
         },
         Ray({0.3f, -0.2f, 0}, {0, 0, 1}),
         {0.3f, -0.2f, 4},
         {0, 0, -1},
         4},
        {"box with a centre offset, scaled, from above",
         [&] {
             GameObject* go = Make("Box", centre);
             // The scale is set before the collider is added, because nothing syncs transforms
             // between here and the cast. Top of the box: centre 1 * 3 = 3, plus half of the
             // scaled height 3, gives y = 4.5, which is 5.5 below the ray's start at 10.
             go->GetTransform()->SetLocalScale({2, 3, 2});
             auto* box = go->AddComponent<BoxCollider>();
             box->SetCenter({0, 1, 0});  // local: scaled to 3 above the object
             return box;
         },
         Ray({0, 10, 5}, {0, -1, 0}),
         {0, 4.5f, 5},
         {0, 1, 0},
         5.5f},
        {"turned box, along its own axis",
         [&] {
             GameObject* go = Make("Box", centre);
             // The ray is built in the box's own frame and turned with it. It starts 4 behind the
             // centre and the face is 1 behind it, so the distance stays 3 whatever the rotation.
             go->GetTransform()->SetRotation(kTurned);
             auto* box = go->AddComponent<BoxCollider>();
             box->SetSize({2, 2, 2});
             return box;
         },
         Ray(centre + kTurned * Vector3{0.5f, 0, -4}, kTurned * Vector3{0, 0, 1}),
         centre + kTurned * Vector3{0.5f, 0, -1}, kTurned * Vector3{0, 0, -1}, 3},
        {"sphere scaled by 2, off its centre",
         [&] {
             GameObject* go = Make("Ball", centre);
             go->GetTransform()->SetLocalScale({2, 1, 1});  // the largest axis scales the radius
             auto* sphere = go->AddComponent<SphereCollider>();
             // The world radius is 1 * 2 = 2. The ray passes 1 beside the centre, so it enters
             // sqrt(4 - 1) = root3 before z = 5. The normal is the offset from the centre, (1, 0,
             // -root3), divided by the radius 2.
             sphere->SetRadius(1);
             return sphere;
         },
         Ray({1, 0, 0}, {0, 0, 1}),
         {1, 0, 5 - root3},
         {0.5f, 0, -root3 / 2},
         5 - root3},
        {"capsule's side",
         [&] {
             auto* capsule = Make("Pill", centre)->AddComponent<CapsuleCollider>();
             capsule->SetRadius(1);
             // Height counts the rounded ends: 4 with radius 1 leaves a straight part from y = -1
             // to 1. The ray at y = 0.5 therefore meets the side, one radius before z = 5.
             capsule->SetHeight(4);
             return capsule;
         },
         Ray({0, 0.5f, 0}, {0, 0, 1}),
         {0, 0.5f, 4},
         {0, 0, -1},
         4},
        {"capsule's rounded top",
         [&] {
             auto* capsule = Make("Pill", centre)->AddComponent<CapsuleCollider>();
             capsule->SetRadius(1);
             // The top end is a ball around y = 1. At y = 1.8 the ray is 0.8 above that centre, so
             // it enters sqrt(1 - 0.64) = 0.6 before z = 5, at 4.4, and the normal is (0, 0.8,
             // -0.6).
             capsule->SetHeight(4);
             return capsule;
         },
         Ray({0, 1.8f, 0}, {0, 0, 1}),
         {0, 1.8f, 4.4f},
         {0, 0.8f, -0.6f},
         4.4f},
        {"capsule along z, from its end",
         [&] {
             auto* capsule = Make("Pill", centre)->AddComponent<CapsuleCollider>();
             capsule->SetRadius(0.5f);
             capsule->SetHeight(3);
             // Direction 2 lays the capsule along z. Half of height 3 reaches 1.5 from the centre,
             // so its end is at 5 - 1.5 = 3.5.
             capsule->SetDirection(2);
             return capsule;
         },
         Ray({0, 0, 0}, {0, 0, 1}),
         {0, 0, 3.5f},
         {0, 0, -1},
         3.5f},
        {"mesh from bounds",
         [&] {
             auto* mesh = Make("Crate", {0, 0, 0})->AddComponent<MeshCollider>();
             // The object stays at the origin and the bounds carry the offset, so the near face is
             // at z = 4 through the mesh's vertices alone.
             mesh->SetMeshFromBounds(Bounds::FromCenterSize(centre, {2, 2, 2}));
             return mesh;
         },
         Ray({0.25f, 0.5f, 0}, {0, 0, 1}),
         {0.25f, 0.5f, 4},
         {0, 0, -1},
         4,
         -2},
        {"one triangle facing the ray",
         [&] {
             auto* mesh = Make("Sail", {0, 0, 0})->AddComponent<MeshCollider>();
             // The winding decides the front: the cross product of the first two edges from corner
             // 0, (1, 2, 0) and (2, 0, 0), points to -z, towards the ray. Swapping two indices
             // would turn this into a back face and the cast would miss.
             mesh->SetMesh({{-1, -1, 5}, {0, 1, 5}, {1, -1, 5}}, {0, 1, 2});
             return mesh;
         },
         Ray({0, 0, 1}, {0, 0, 1}),
         {0, 0, 5},
         {0, 0, -1},
         4,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Collider* collider = c.make();
        const std::optional<RaycastHit> hit = Physics::Raycast(c.ray);
        // The lines below read through the optional, so a miss has to end the test here.
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider.Get(), collider);
        ExpectNear(hit->point, c.point);
        ExpectNear(hit->normal, c.normal);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        if (c.triangle == -2) {
            EXPECT_GE(hit->triangleIndex, 0);  // one of the box's 12
            EXPECT_LT(hit->triangleIndex, 12);
        } else {
            EXPECT_EQ(hit->triangleIndex, c.triangle);
        }
        // With no rigidbody involved the hit reports the collider's own transform. A collider
        // attached to a body reports the body's instead.
        EXPECT_EQ(hit->GetTransform(), collider->GetGameObject()->GetTransform());
        // The collider's own ray test agrees.
        const std::optional<RaycastHit> own = collider->Raycast(c.ray, Physics::Infinity);
        ASSERT_TRUE(own.has_value());
        EXPECT_NEAR(own->distance, hit->distance, 1e-6f);
        // The next case puts its shape in much the same place, so this one must leave the world at
        // once; a deferred Destroy would still be there for the next cast.
        Object::DestroyImmediate(collider->GetGameObject());
    }
}

// Casts at each face from outside. Back faces are not hit by default, so a face wound the wrong
// way would let its ray through, and the far face, seen from within, would not stop it either.
TEST_F(PhysicsQueriesTest, EveryFaceOfABoundsMeshFacesOutwards) {
    auto* mesh = Make("Crate", {0, 0, 0})->AddComponent<MeshCollider>();
    mesh->SetMeshFromBounds(Bounds::FromCenterSize({1, 2, 3}, {2, 4, 6}));
    // Six faces of two triangles with three indices each make 36.
    EXPECT_EQ(mesh->Triangles().size(), 36u);
    const Vector3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& axis : axes) {
        const Vector3 halfSize{1, 2, 3};
        // The middle of the face. For +x that is (1 + 1, 2, 3) = (2, 2, 3), and for -x it is (0,
        // 2, 3); the half size merely happens to equal the centre.
        const Vector3 face = Vector3{1, 2, 3} + Vector3::Scale(axis, halfSize);
        const std::optional<RaycastHit> hit = Physics::Raycast(Ray(face + axis * 10, -axis));
        ASSERT_TRUE(hit.has_value()) << axis.ToString();
        ExpectNear(hit->point, face);
        ExpectNear(hit->normal, axis);
    }
    ExpectNear(mesh->MeshBounds().Size(), {2, 4, 6});
}

// The start z = 0.5 lies inside the box, which spans -1 to 1, and inside the ball, which spans 0
// to 4. The first surface that counts is the wall's at 10 - 0.5 = 9.5, a distance of 9.
TEST_F(PhysicsQueriesTest, RaysStartingInsideAShapeDoNotHitIt) {
    auto* wall = Make("Wall", {0, 0, 10})->AddComponent<BoxCollider>();
    Make("Box", {0, 0, 0})->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
    Make("Ball", {0, 0, 2})->AddComponent<SphereCollider>()->SetRadius(2);
    // Every shape the ray starts in is passed through; the ball's back is not hit either.
    const std::optional<RaycastHit> hit = Physics::Raycast(Ray({0, 0, 0.5f}, {0, 0, 1}));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider.Get(), wall);
    EXPECT_NEAR(hit->distance, 9, 1e-4f);
}

TEST_F(PhysicsQueriesTest, MeshBackFacesAreHitOnlyWhenQueriesAskForThem) {
    auto* sail = Make("Sail", {0, 0, 0})->AddComponent<MeshCollider>();
    // The last two corners are swapped compared with a sail that faces the ray, which turns the
    // front to +z.
    sail->SetMesh({{-1, -1, 5}, {1, -1, 5}, {0, 1, 5}}, {0, 1, 2});  // faces +z, away from the ray
    const Ray ray({0, 0, 0}, {0, 0, 1});
    EXPECT_FALSE(Physics::Raycast(ray).has_value());
    Physics::SetQueriesHitBackfaces(true);
    const std::optional<RaycastHit> hit = Physics::Raycast(ray);
    ASSERT_TRUE(hit.has_value());
    ExpectNear(hit->normal, {0, 0, -1});  // turned towards the ray
    EXPECT_NEAR(hit->distance, 5, 1e-4f);
}

TEST_F(PhysicsQueriesTest, RaycastAllReportsEveryColliderNearestFirstWithinTheDistance) {
    Make("Far", {0, 0, 9})->AddComponent<BoxCollider>();
    Make("Near", {0, 0, 3})->AddComponent<BoxCollider>();
    Make("Middle", {0, 0, 6})->AddComponent<SphereCollider>();
    Make("Aside", {5, 0, 6})->AddComponent<SphereCollider>();
    // A direction of length 2 taken as it is would halve the distances, giving 1.25 for the
    // nearest instead of 2.5.
    const Ray ray({0, 0, 0}, {0, 0, 2});  // the direction is normalised
    std::vector<std::string> names;
    std::vector<float> distances;
    for (const RaycastHit& hit : Physics::RaycastAll(ray)) {
        names.push_back(hit.collider->GetGameObject()->Name());
        distances.push_back(hit.distance);
    }
    EXPECT_THAT(names, testing::ElementsAre("Near", "Middle", "Far"));
    EXPECT_THAT(distances,
                testing::ElementsAre(testing::FloatNear(2.5f, 1e-4f), testing::FloatNear(5.5f, 1e-4f),
                                     testing::FloatNear(8.5f, 1e-4f)));
    // The limit is compared with the surface, not the centre: 2.5 and 5.5 are within 6, while 8.5
    // is not.
    EXPECT_EQ(Physics::RaycastAll(ray, 6).size(), 2u);
    EXPECT_EQ(Physics::Raycast(ray)->collider->GetGameObject()->Name(), "Near");
    EXPECT_FALSE(Physics::Raycast(ray, 2.4f).has_value());
    // A linecast is bounded by its end point: 2.6 passes the face at 2.5 and 2.4 stops short of
    // it.
    EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 2.6f}).has_value());
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 2.4f}).has_value());
}

// The trigger stands in front of the wall, so the collider that is hit tells whether triggers were
// counted.
TEST_F(PhysicsQueriesTest, TriggersAndLayersDecideWhatAQuerySees) {
    auto* trigger = Make("Trigger", {0, 0, 3})->AddComponent<BoxCollider>();
    trigger->SetIsTrigger(true);
    auto* wall = Make("Wall", {0, 0, 6})->AddComponent<BoxCollider>();
    const Ray ray({0, 0, 0}, {0, 0, 1});
    // An explicit Ignore or Collide overrides the global switch, as two of the cases show by
    // setting the switch the other way. The mask has one bit per layer, and both objects are on
    // layer 0, bit 1.
    struct Case {
        bool globalHitsTriggers;
        QueryTriggerInteraction triggers;
        int layerMask;
        Collider* expected;
    };
    const Case cases[] = {
        {true, QueryTriggerInteraction::UseGlobal, Physics::DefaultRaycastLayers, trigger},
        {false, QueryTriggerInteraction::UseGlobal, Physics::DefaultRaycastLayers, wall},
        {true, QueryTriggerInteraction::Ignore, Physics::DefaultRaycastLayers, wall},
        {false, QueryTriggerInteraction::Collide, Physics::DefaultRaycastLayers, trigger},
        {true, QueryTriggerInteraction::UseGlobal, 1, trigger},   // the Default layer only
        {true, QueryTriggerInteraction::UseGlobal, ~1, nullptr},  // everything but Default
        {true, QueryTriggerInteraction::UseGlobal, Physics::IgnoreRaycastLayer, nullptr},
    };
    for (const Case& c : cases) {
        Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
        const std::optional<RaycastHit> hit =
            Physics::Raycast(ray, Physics::Infinity, c.layerMask, c.triggers);
        // A miss is turned into null so that it can be compared with cases that expect no
        // collider.
        EXPECT_EQ(hit ? hit->collider.Get() : nullptr, c.expected)
            << c.globalHitsTriggers << " " << static_cast<int>(c.triggers) << " " << c.layerMask;
    }
}

// The wall stands in the way of an ordinary ray along +z, so an empty result comes from the
// refusal of the input and not from an empty scene.
TEST_F(PhysicsQueriesTest, BadRaysHitNothingWithALogLine) {
    Make("Wall", {0, 0, 5})->AddComponent<BoxCollider>();
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        Ray ray;
        float maxDistance;
        // Warnings expected from one query. A negative distance is a quiet miss, unlike the other
        // inputs.
        size_t warnings;
    };
    const Case cases[] = {
        {"no direction", Ray({0, 0, 0}, {0, 0, 0}), Physics::Infinity, 1},
        {"a direction too short to have one", Ray({0, 0, 0}, {0, 0, 1e-7f}), Physics::Infinity, 1},
        {"an origin that is not a number", Ray({nan, 0, 0}, {0, 0, 1}), Physics::Infinity, 1},
        {"an infinite origin", Ray({0, 0, -INFINITY}, {0, 0, 1}), Physics::Infinity, 1},
        {"a distance that is not a number", Ray({0, 0, 0}, {0, 0, 1}), nan, 1},
        {"a negative distance", Ray({0, 0, 0}, {0, 0, 1}), -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count below is per case, so lines from the previous case must go first.
        log.Clear();
        EXPECT_FALSE(Physics::Raycast(c.ray, c.maxDistance).has_value());
        EXPECT_TRUE(Physics::RaycastAll(c.ray, c.maxDistance).empty());
        // Twice, because both Raycast and RaycastAll ran and each logs for itself.
        EXPECT_EQ(log.Count(LogType::Warning, "nothing is hit"), 2 * c.warnings);
    }
    // Equal ends leave no direction to cast along, and the result is again a miss.
    EXPECT_FALSE(Physics::Linecast({1, 1, 1}, {1, 1, 1}).has_value());
}

// The sphere at x = 1 with radius 0.6 spans 0.4 to 1.6. It touches the near box, which ends at
// 0.5, and the trigger ball, which starts at 1.5, but not the far box, which starts at 4.5.
TEST_F(PhysicsQueriesTest, OverlapSphereFindsWhatTouchesIt) {
    auto* near = Make("Near", {0, 0, 0})->AddComponent<BoxCollider>();
    Make("Far", {5, 0, 0})->AddComponent<BoxCollider>();
    auto* trigger = Make("Zone", {2, 0, 0})->AddComponent<SphereCollider>();
    trigger->SetIsTrigger(true);
    Rigidbody* ball = Ball("Ball", {0, 3, 0});
    ball->SetUseGravity(false);
    EXPECT_THAT(Physics::OverlapSphere({1, 0, 0}, 0.6f), testing::UnorderedElementsAre(near, trigger));
    EXPECT_THAT(Physics::OverlapSphere({1, 0, 0}, 0.6f, Physics::AllLayers, QueryTriggerInteraction::Ignore),
                testing::ElementsAre(near));
    EXPECT_THAT(Physics::OverlapSphere({0, 3, 0}, 0.1f),
                testing::ElementsAre(ball->GetGameObject()->GetComponent<Collider>()));
    // The point lies within the far box, whose top is at y = 0.5, so being inside counts as
    // touching.
    EXPECT_TRUE(Physics::CheckSphere({5, 0.4f, 0}, 0.2f));
    // The closest surface here, the trigger's, is more than 1.8 away, well beyond the radius 0.5.
    EXPECT_FALSE(Physics::CheckSphere({3.2f, 2, 0}, 0.5f));
    log.Clear();
    // A negative radius finds nothing and logs one warning naming the call.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1).empty());
    EXPECT_EQ(log.Count(LogType::Warning, "OverlapSphere"), 1u);
}

// Follows one unit wall whose face is 0.5 before its centre. A moved transform is picked up by
// SyncTransforms, by a step, or by the query itself once automatic syncing is on; until then the
// cast answers from the old place.
TEST_F(PhysicsQueriesTest, QueriesSeeTheWorldAsTheLastStepOrSyncLeftIt) {
    auto* wall = Make("Wall", {0, 0, 5})->AddComponent<BoxCollider>();
    const Ray ray({0, 0, 0}, {0, 0, 1});
    wall->GetGameObject()->GetTransform()->SetPosition({0, 0, 8});
    EXPECT_NEAR(Physics::Raycast(ray)->distance, 4.5f, 1e-4f);  // not synced yet
    Physics::SyncTransforms();
    EXPECT_NEAR(Physics::Raycast(ray)->distance, 7.5f, 1e-4f);
    wall->GetGameObject()->GetTransform()->SetPosition({0, 0, 3});
    Steps(1);
    EXPECT_NEAR(Physics::Raycast(ray)->distance, 2.5f, 1e-4f);
    Physics::SetAutoSyncTransforms(true);
    wall->GetGameObject()->GetTransform()->SetPosition({0, 0, 4});
    EXPECT_NEAR(Physics::Raycast(ray)->distance, 3.5f, 1e-4f);
    // A change of size applies at once.
    wall->SetSize({1, 1, 3});
    EXPECT_NEAR(Physics::Raycast(ray)->distance, 2.5f, 1e-4f);
    EXPECT_NEAR(wall->WorldBounds().Size().z, 3, 1e-4f);
}

TEST_F(PhysicsQueriesTest, ADestroyedColliderLeavesTheWorld) {
    auto* wall = Make("Wall", {0, 0, 5})->AddComponent<BoxCollider>();
    const Ray ray({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(Physics::Raycast(ray).has_value());
    EXPECT_EQ(PhysicsWorld::Current().ColliderCount(), 1u);
    // Destroy is deferred, so the collider still answers queries until the step below ends the
    // frame. DestroyImmediate would remove it on the spot.
    Object::Destroy(wall->GetGameObject());
    EXPECT_TRUE(Physics::Raycast(ray).has_value());  // until the end of the frame
    Steps(1);
    EXPECT_FALSE(Physics::Raycast(ray).has_value());
    EXPECT_EQ(PhysicsWorld::Current().ColliderCount(), 0u);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 5}, 1).empty());
}

}  // namespace PhysicsQueriesTests
