// The reset components and fade shortcuts as game scripts use them, through the real binding and the type
// manifest: a window's close callback, effects pushed behind a popup, a re-aimed line reporting its arrival,
// and the fire-and-forget fades.
#include <string>

#include <gtest/gtest.h>

#include "app/z_lua_type_manifest.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/lua_test_support.h"

namespace ResetScriptTests {

class ResetScriptTest : public LuaTest::LuaEnvTest {
  protected:
    void SetUp() override {
        ZLua::ZLuaBinding::SetTypeSource(ZLuaTypeManifest::TypeSource());
        StartEnv();
    }
    void TearDown() override { ZLua::ZLuaBinding::SetTypeSource(nullptr); }
};

TEST_F(ResetScriptTest, ScriptsCloseWindowsAndPushEffectsBehindPopups) {
    EXPECT_EQ(Eval(R"lua(
        local window = Engine.GameObject('Window')
        local clips = window:AddComponent(zlua.typeof(Zub.UI.OpenCloseAnimation))
        closed = 0
        clips.OnCloseCompleted1 = function() closed = closed + 1 end
        clips:PlayCloseAnimation()
        local queues = window:AddComponent(zlua.typeof(Zub.UI.EffectRendererQueueModifier))
        queues:DecreaseRendererQueues()
        queues:RestoreRendererQueues()
        local effect = window:AddComponent(zlua.typeof(Zub.UI.ResetEffect))
        return closed .. ' ' .. tostring(clips.PlayingClose) .. ' ' .. clips.OpenAudioName .. ' '
            .. tostring(clips.AnimationComponent) .. ' ' .. effect.TrailRenderers.Length
    )lua"),
              "1 false openwindow nil 0");
}

TEST_F(ResetScriptTest, ALineReAimedByAScriptTellsItsListenersWhenItArrives) {
    Eval(R"lua(
        local go = Engine.GameObject('Bolt')
        aim = go:AddComponent(zlua.typeof(Zub.UI.ResetAnimatedLineStartEndPoint))
        arrived = 0
        aim.ONPathCompleted:AddListener(function() arrived = arrived + 1 end)
        aim:ResetStartEndPoint(Engine.Vector3(0, 0, 0), Engine.Vector3(10, 0, 0))
        path = go:AddComponent(zlua.typeof(Zub.UI.ResetBezierStartEndPoint))
        path:ResetStartEndPoint(Engine.Vector3(0, 0, 0), Engine.Vector3(10, 0, 0))
    )lua");
    engine->StepFrames(20, 0.01);
    EXPECT_EQ(
        Eval("return arrived .. ' ' .. tostring(aim.Inited) .. ' ' .. tostring(path:GetOnCompleteEvent()) "
             ".. ' ' .. tostring(path.Inited)"),
        "1 false nil true");
}

TEST_F(ResetScriptTest, ScriptsFadeEffectsAndCountPercentagesWithoutKeepingTheTweens) {
    Eval(R"lua(
        local go = Engine.GameObject('Banner')
        go:AddComponent(zlua.typeof(Engine.RectTransform))
        label = go:AddComponent(zlua.typeof(Engine.UI.Text))
        label.text = '0%'
        effect = go:AddComponent(zlua.typeof(Engine.UIEffects.UIEffect))
        effect.effectFactor = 0
        results = select('#', EngineExtensionMethods.DOValue(label, 50, 0.2)) .. ' '
            .. select('#', EngineExtensionMethods.DOGreyFade(effect, 1, 0.2))
        EngineExtensionMethods.DOColorFade(effect, Engine.Color(1, 0, 0, 1), 0.2)
    )lua");
    engine->StepFrames(20, 0.02);
    EXPECT_EQ(Eval("return results .. ' ' .. label.text .. ' ' .. effect.effectFactor .. ' ' .. "
                   "effect.effectColor.g"),
              "0 0 50% 1.0 0.0");
}

}  // namespace ResetScriptTests
