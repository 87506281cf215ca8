// The physics components as scene files describe them: created by name, with their stored settings,
// vectors and meshes.
#include <optional>

#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_info.h"
#include "platform/physics3d/capsule_collider.h"
#include "platform/physics3d/mesh_collider.h"
#include "platform/physics3d/physics.h"
#include "platform/physics3d/physics3d_types.h"
#include "platform/physics3d/physics_world.h"

namespace PhysicsSceneFileTests {

using namespace Platform;
using PhysicsTests::PhysicsTest;

// Loads a scene from text and checks that its physics components come out as written. The fixture
// registers the component types and this text, each test loads the scene through the engine, and
// then the settings are read back, rays are cast or the world's counts are compared. No object has
// a position, so the shapes lie around the origin and are set apart by their own centres and
// vertices. Vectors appear both as arrays and as objects, and the sphere's centre gives just x,
// leaving y and z at 0.
const char* kScene = R"({
  "name": "Yard",
  "objects": [
    {"name": "Cart", "components": [
      {"type": "Engine.Rigidbody", "fields": {"mass": 3, "useGravity": false, "drag": 0.5, "angularDrag": 0,
                                             "isKinematic": true, "freezeRotation": true,
                                             "maxAngularVelocity": 4}},
      {"type": "Engine.SphereCollider", "fields": {"radius": 2, "isTrigger": true}}
    ]},
    {"name": "Post", "components": [
      {"type": "Engine.CapsuleCollider", "fields": {"radius": 0.25, "height": 3, "direction": 2}},
      {"type": "Engine.MeshCollider", "enabled": false, "fields": {"convex": true, "triangles": [0, 1, 2]}},
      {"type": "Engine.BoxCollider"}
    ]},
    {"name": "Yard", "components": [
      {"type": "Engine.BoxCollider", "fields": {"center": [0, 0, 5], "size": {"x": 2, "y": 2, "z": 2}}},
      {"type": "Engine.MeshCollider", "fields": {"meshBounds": {"center": [0, 0, -5], "extents": [1, 1, 1]}}},
      {"type": "Engine.MeshCollider", "fields": {
        "vertices": [[-1, 9, 0], [1, 9, 0], [0, 11, 0]], "triangles": [0, 2, 1]}},
      {"type": "Engine.SphereCollider", "fields": {"center": {"x": 5}, "radius": 0.5}}
    ]}
  ]
})";

class PhysicsSceneFileTest : public PhysicsTest {
  protected:
    // Both registrations have to come before a load: the scene names its components by type name,
    // and LoadSceneNow finds the text under the name given here.
    PhysicsSceneFileTest() {
        RegisterPhysics3DTypes();
        SceneManager::RegisterSceneText("Yard", kScene);
    }
};

TEST_F(PhysicsSceneFileTest, SceneFilesCreateThePhysicsComponentsWithTheirSettings) {
    // Everything below looks objects up by name, so a failed load ends the test instead of running
    // on into null objects.
    ASSERT_TRUE(engine->LoadSceneNow("Yard"));
    GameObject* cart = GameObject::Find("Cart");
    auto* body = cart->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    // Exact comparison is fine here, since values such as 0.5 and 0.25 have exact float forms.
    EXPECT_EQ(body->Mass(), 3);
    EXPECT_FALSE(body->UseGravity());
    EXPECT_EQ(body->Drag(), 0.5f);
    EXPECT_EQ(body->AngularDrag(), 0);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_TRUE(body->FreezeRotation());
    EXPECT_EQ(body->MaxAngularVelocity(), 4);
    auto* sphere = cart->GetComponent<SphereCollider>();
    EXPECT_EQ(sphere->Radius(), 2);
    EXPECT_TRUE(sphere->IsTrigger());
    // The collider on the same object is tied to the body as part of the load, without a step.
    EXPECT_EQ(sphere->AttachedRigidbody(), body);
    GameObject* post = GameObject::Find("Post");
    auto* capsule = post->GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->Radius(), 0.25f);
    EXPECT_EQ(capsule->Height(), 3);
    EXPECT_EQ(capsule->Direction(), 2);
    auto* mesh = post->GetComponent<MeshCollider>();
    EXPECT_TRUE(mesh->Convex());
    EXPECT_EQ(mesh->Triangles(), (std::vector<int>{0, 1, 2}));
    // A disabled component is still created and keeps its fields, but it does not join the world.
    EXPECT_FALSE(mesh->Enabled());
    EXPECT_FALSE(mesh->InWorld());
    // Body, trigger, capsule and box joined the world as the scene woke, with the yard's four.
    EXPECT_EQ(PhysicsWorld::Current().BodyCount(), 1u);
    // One collider on the cart, two on the post and four on the yard make 7. The post's disabled
    // mesh is left out.
    EXPECT_EQ(PhysicsWorld::Current().ColliderCount(), 7u);
    EXPECT_TRUE(capsule->InWorld());
    EXPECT_TRUE(post->GetComponent<BoxCollider>()->InWorld());
}

// The first two rays start at the origin, inside the cart's trigger and the post's capsule and
// box. Shapes a ray starts in are passed over, so the yard's own shapes answer.
TEST_F(PhysicsSceneFileTest, SceneFilesPlaceShapesByTheirVectorsAndMeshes) {
    ASSERT_TRUE(engine->LoadSceneNow("Yard"));
    struct Case {
        Ray ray;
        const char* hitType;
        float distance;
    };
    // Near surfaces: the box at 5 - 1 = 4, and the bounds mesh at -5 + 1 = -4, as extents are half
    // sizes. The triangle's indices 0, 2, 1 make it face -z, towards a ray that starts 3 before
    // it. The sphere's top is at y = 0.5, which is 2.5 below y = 3.
    const Case cases[] = {
        {Ray({0, 0, 0}, {0, 0, 1}), "Engine.BoxCollider", 4},     // the box 2 wide around z = 5
        {Ray({0, 0, 0}, {0, 0, -1}), "Engine.MeshCollider", 4},   // the bounds mesh around z = -5
        {Ray({0, 10, -3}, {0, 0, 1}), "Engine.MeshCollider", 3},  // the triangle at z = 0, facing -z
        {Ray({5, 3, 0}, {0, -1, 0}), "Engine.SphereCollider", 2.5f},
    };
    for (const Case& c : cases) {
        const std::optional<RaycastHit> hit = Physics::Raycast(c.ray);
        ASSERT_TRUE(hit.has_value()) << c.ray.ToString();
        EXPECT_EQ(hit->collider->GetTypeInfo().fullName, c.hitType) << c.ray.ToString();
        EXPECT_EQ(hit->collider->GetGameObject()->Name(), "Yard");
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.ray.ToString();
    }
    const auto* box = GameObject::Find("Yard")->GetComponent<BoxCollider>();
    EXPECT_EQ(box->Center(), (Vector3{0, 0, 5}));
    EXPECT_EQ(box->Size(), (Vector3{2, 2, 2}));
}

// The counts are read straight after the second load, with no step between, so the old components
// must have left the world during the load itself.
TEST_F(PhysicsSceneFileTest, ALoadReplacingTheSceneEmptiesTheWorld) {
    ASSERT_TRUE(engine->LoadSceneNow("Yard"));
    SceneManager::RegisterSceneText("Empty", R"({"objects": []})");
    ASSERT_TRUE(engine->LoadSceneNow("Empty"));
    EXPECT_EQ(PhysicsWorld::Current().BodyCount(), 0u);
    EXPECT_EQ(PhysicsWorld::Current().ColliderCount(), 0u);
}

}  // namespace PhysicsSceneFileTests
