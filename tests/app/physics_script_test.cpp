// 3D physics as downloaded scripts drive it, through the real binding and the type manifest: colliders and
// bodies made by scripts, ray casts through ZLuaPhysicsBridge with their hit records, the engine's own
// queries, and the trigger relays calling script functions.
#include <string>

#include <gtest/gtest.h>

#include "app/z_lua_type_manifest.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/lua_test_support.h"

namespace PhysicsScriptTests {

class PhysicsScriptTest : public LuaTest::LuaEnvTest {
  protected:
    void SetUp() override {
        ZLua::ZLuaBinding::SetTypeSource(ZLuaTypeManifest::TypeSource());
        StartEnv();
        Eval(kPrelude);
    }
    void TearDown() override { ZLua::ZLuaBinding::SetTypeSource(nullptr); }

    // One physics step per frame.
    void Steps(int count) { engine->StepFrames(count, 0.02); }

    static constexpr const char* kPrelude = R"lua(
        V = Engine.Vector3
        function n(x) local r = math.floor(x * 1000 + 0.5) / 1000 if r == 0 then r = 0 end return r end
        function fmt(v) return string.format('%g,%g,%g', n(v.x), n(v.y), n(v.z)) end
        function Place(name, position)
            local go = Engine.GameObject(name)
            go.transform.position = position
            return go
        end
        ground = Place('Ground', V(0, -0.5, 0)):AddComponent(zlua.typeof(Engine.BoxCollider))
        ground.size = V(20, 1, 20)
    )lua";
};

TEST_F(PhysicsScriptTest, ScriptsCastRaysThroughTheBridgeAndReadTheHitRecord) {
    EXPECT_EQ(Eval(R"lua(
        local down = Engine.Ray(V(1, 5, 2), V(0, -2, 0))
        local result = ZLuaBridge.ZLuaPhysicsBridge.Raycast(down)
        local info = result.info
        return tostring(result.hit) .. ' ' .. fmt(info.point) .. ' ' .. fmt(info.normal) .. ' '
            .. string.format('%g', n(info.distance)) .. ' ' .. info.collider.name .. ' ' .. tostring(info.collider == ground) .. ' '
            .. tostring(info.rigidbody) .. ' ' .. info.transform.name .. ' ' .. info.triangleIndex
    )lua"),
              "true 1,0,2 0,1,0 5 Ground true nil Ground -1");
    EXPECT_EQ(Eval(R"lua(
        local up = ZLuaBridge.ZLuaPhysicsBridge.Raycast(Engine.Ray(V(0, 5, 0), V(0, 1, 0)))
        local empty = ZLuaBridge.RaycastHitResult()
        return tostring(up.hit) .. ' ' .. tostring(empty.hit)
    )lua"),
              "false false");
}

TEST_F(PhysicsScriptTest, ScriptsMakeBodiesAndPushThemWithForceModes) {
    Eval(R"lua(
        ball = Place('Ball', V(0, 3, 0))
        ball:AddComponent(zlua.typeof(Engine.SphereCollider)).radius = 0.5
        body = ball:AddComponent(zlua.typeof(Engine.Rigidbody))
        body.mass = 2
        body.freezeRotation = true  -- slides to a stop rather than rolling on
        body:AddForce(V(4, 0, 0), Engine.ForceMode.Impulse)
        body:AddForce(0, 0, 6, Engine.ForceMode.VelocityChange)
    )lua");
    EXPECT_EQ(Eval("return fmt(body.velocity)"), "2,0,6");
    Steps(250);
    // Landed on the ground, slid to rest under friction, and asleep after a while.
    EXPECT_EQ(Eval("return n(ball.transform.position.y) .. ' ' .. tostring(body:IsSleeping())"), "0.5 true");
    EXPECT_EQ(Eval(R"lua(
        local hits = Engine.Physics.RaycastAll(V(ball.transform.position.x, 10, ball.transform.position.z),
                                               V(0, -1, 0))
        return hits.Length .. ' ' .. hits[0].collider.name .. ' ' .. hits[1].collider.name .. ' '
            .. tostring(hits[0].rigidbody == body) .. ' '
            .. tostring(Engine.Physics.Raycast(Engine.Ray(V(30, 10, 0), V(0, -1, 0))))
    )lua"),
              "2 Ball Ground true false");
}

TEST_F(PhysicsScriptTest, ScriptFunctionsHearTriggersAndCollisionsThroughTheRelays) {
    Eval(R"lua(
        heard = {}
        local gate = Place('Gate', V(0, 1.5, 0)):AddComponent(zlua.typeof(Engine.BoxCollider))
        gate.isTrigger = true
        local relay = ActionTriggerTrigger.Get(gate)
        relay.OnEnter = function(other) heard[#heard + 1] = 'enter ' .. other.name end
        relay.OnExit = function(other) heard[#heard + 1] = 'exit ' .. other.name end
        ball = Place('Ball', V(0, 1.5, 0))
        ball:AddComponent(zlua.typeof(Engine.SphereCollider)).radius = 0.25
        body = ball:AddComponent(zlua.typeof(Engine.Rigidbody))
        local contact = ActionCollisionTrigger.Get(ball)
        contact.OnEnter = function(collision)
            heard[#heard + 1] = 'landed on ' .. collision.collider.name .. ' ' .. fmt(collision:GetContact(0).normal)
        end
    )lua");
    Steps(60);  // falls out of the gate onto the ground, rests on it
    EXPECT_EQ(Eval("return table.concat(heard, '; ')"), "enter Ball; exit Ball; landed on Ground 0,1,0");
    EXPECT_EQ(Eval("return tostring(Engine.Physics.CheckSphere(V(0, 0.25, 0), 0.1))"), "true");
}

}  // namespace PhysicsScriptTests
