// The script bridge's ray cast: a new result object per call, its record filled only on a hit.
#include <gtest/gtest.h>

#include "lua_bridge/z_lua_physics_bridge.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_info.h"
#include "platform/physics3d/box_collider.h"
#include "platform/physics3d/physics.h"
#include "support/engine_fixture.h"

namespace ZLuaPhysicsBridgeTests {

using Platform::Ray;
using Platform::Vector3;
using ZLuaBridge::ZLuaPhysicsBridge;

class ZLuaPhysicsBridgeTest : public TestSupport::EngineTest {};

TEST_F(ZLuaPhysicsBridgeTest, RaycastReturnsANewResultWithTheHitRecord) {
    Platform::GameObject* go = Platform::GameObject::Create("Wall");
    go->GetTransform()->SetPosition({0, 0, 5});
    // The box is centred at z = 5 and its near face lies half a unit closer, so a ray from the
    // origin along +z meets it at 5 - 0.5 = 4.5, and that face's normal points back along -z.
    auto* wall = go->AddComponent<Platform::BoxCollider>();
    const auto hit = ZLuaPhysicsBridge::Raycast(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(hit->hit);
    EXPECT_EQ(hit->info.collider.Get(), wall);
    EXPECT_NEAR(hit->info.distance, 4.5f, 1e-5f);
    EXPECT_NEAR(hit->info.point.z, 4.5f, 1e-5f);
    EXPECT_NEAR(hit->info.normal.z, -1, 1e-5f);
    const auto miss = ZLuaPhysicsBridge::Raycast(Ray({0, 0, 0}, {0, 0, -1}));
    EXPECT_FALSE(miss->hit);
    EXPECT_EQ(miss->info.collider.Get(), nullptr);
    // Two identical misses must still be distinct objects, so that a result a script holds is not
    // overwritten by its next cast.
    EXPECT_NE(miss, ZLuaPhysicsBridge::Raycast(Ray({0, 0, 0}, {0, 0, -1})));
    // The distance is unlimited and triggers count as the global setting says.
    go->GetTransform()->SetPosition({0, 0, 50000});
    // The collider already exists when its transform moves, so the new position has to reach the
    // physics world before the next cast.
    Platform::Physics::SyncTransforms();
    EXPECT_TRUE(ZLuaPhysicsBridge::Raycast(Ray({0, 0, 0}, {0, 0, 1}))->hit);
    // As a trigger the same box is still hit until the global setting is turned off, so the
    // setting decides and not the bridge.
    wall->SetIsTrigger(true);
    EXPECT_TRUE(ZLuaPhysicsBridge::Raycast(Ray({0, 0, 0}, {0, 0, 1}))->hit);
    Platform::Physics::SetQueriesHitTriggers(false);
    EXPECT_FALSE(ZLuaPhysicsBridge::Raycast(Ray({0, 0, 0}, {0, 0, 1}))->hit);
}

TEST_F(ZLuaPhysicsBridgeTest, ANonRayHitsNothingWithALogLine) {
    // A zero vector cannot be normalised into a direction; the cast ends in an ordinary miss
    // result, not a null one, plus one warning.
    EXPECT_FALSE(ZLuaPhysicsBridge::Raycast(Ray({0, 0, 0}, {0, 0, 0}))->hit);
    EXPECT_EQ(log.Count(Platform::LogType::Warning, "has no direction"), 1u);
}

TEST_F(ZLuaPhysicsBridgeTest, DescriptionsNameTheBridgeTypes) {
    const Platform::TypeInfo& bridge = Platform::TypeOf<ZLuaPhysicsBridge>();
    EXPECT_EQ(bridge.fullName, "ZLuaBridge.ZLuaPhysicsBridge");
    EXPECT_TRUE(bridge.isStaticClass);
    // Exactly one overload may be described, and its parameter carries the name scripts see, not
    // the C++ namespace.
    ASSERT_EQ(bridge.FindMethods("Raycast", true).size(), 1u);
    EXPECT_EQ(bridge.FindMethods("Raycast", true).front()->params.at(0).type.FullName(), "Engine.Ray");
    const Platform::TypeInfo& result = Platform::TypeOf<ZLuaBridge::RaycastHitResult>();
    EXPECT_EQ(result.fullName, "ZLuaBridge.RaycastHitResult");
    ASSERT_EQ(result.constructors.size(), 1u);
    EXPECT_TRUE(result.constructors.front().params.empty());
    EXPECT_EQ(result.FindMember("hit")->type.kind, Platform::FieldKind::Bool);
    EXPECT_EQ(result.FindMember("info")->type.FullName(), "Engine.RaycastHit");
}

}  // namespace ZLuaPhysicsBridgeTests
