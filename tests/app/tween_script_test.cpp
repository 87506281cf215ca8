// The tween library as downloaded scripts drive it, through the real binding and the type manifest:
// settings chained as methods (the 34 members of ZLuaTweenSettingsExtensions), sequences with script
// callbacks, ids and targets, transform shortcuts as transform methods, and script errors in callbacks.
#include <set>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/z_lua_type_manifest.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/lua_test_support.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/tween/tweens.h"
#include "platform/tween/z_lua_tween_settings_extensions.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

using testing::HasSubstr;

namespace {

// The tests start tweens in one Eval chunk, step the engine, then read `X` and `Log` in another.
// Whatever has to outlive a chunk is therefore a global: the prelude's helpers, and handles such
// as `T` and `Reel`.
class TweenScriptTest : public LuaTest::LuaEnvTest {
  protected:
    void SetUp() override {
        ZLua::ZLuaBinding::SetTypeSource(ZLuaTypeManifest::TypeSource());
        StartEnv();
        Eval(kPrelude);
    }
    void TearDown() override { ZLua::ZLuaBinding::SetTypeSource(nullptr); }
    // A quarter of a second is exact in binary, so the times add up without rounding and most
    // expected positions can be compared for equality: four frames are exactly one second.
    void Frames(int count) { engine->StepFrames(count, 0.25); }

    // X is the value the scripts' tweens move; Log collects what their callbacks report.
    static constexpr const char* kPrelude = R"lua(
        M = Engine.Motion
        X = 0
        Log = {}
        function Get() return X end
        function Set(v) X = v end
        function Note(text) return function() Log[#Log + 1] = text end end
        function Taken() local t = table.concat(Log, ',') Log = {} return t end
    )lua";
};

TEST_F(TweenScriptTest, ChainedSettingsActOnTheSameTweenObject) {
    // `same == T` compares what the chain returned with the first handle, so a setting that handed
    // back a new wrapper would fail here even if it acted on the same tween.
    EXPECT_EQ(Eval(R"lua(
        T = M.Tweens.To(Get, Set, 10, 1)
        local same = T:SetEase(M.Ease.Linear):SetLoops(2, M.LoopType.Yoyo):OnComplete(Note('complete'))
        return tostring(same == T) .. ' ' .. T:Loops() .. ' ' .. __zlua_typename(T)
    )lua"),
              "true 2 Engine.Motion.Tweener");
    // Two frames are 0.5 s of the 1 s pass, so linear easing stands at 5. Six more reach 2 s: the
    // second, yoyo pass has brought the value back to 0, completion has been reported once and the
    // tween is no longer active.
    Frames(2);
    EXPECT_EQ(Eval("return X"), "5.0");
    Frames(6);
    EXPECT_EQ(Eval("return X .. ' ' .. Taken() .. ' ' .. tostring(T:IsActive())"), "0.0 complete false");
}

TEST_F(TweenScriptTest, EveryExtensionMemberIsDescribedAndCallableAsAMethod) {
    const Platform::TypeInfo& extensions = ZLuaBridge::ZLuaTweenSettingsExtensions::StaticType();
    std::set<std::string> names;
    for (const Platform::MethodInfo& method : extensions.methods) {
        EXPECT_TRUE(method.isStatic);
        // The set folds overloads together: 21 names remain of the 34 methods, which is why the
        // size is checked separately.
        names.insert(method.name);
    }
    EXPECT_EQ(extensions.methods.size(), 34u);
    EXPECT_EQ(names, (std::set<std::string>{
                         "From",     "OnComplete",    "OnKill",         "OnPause",       "OnPlay",
                         "OnRewind", "OnStart",       "OnStepComplete", "OnUpdate",      "OnWaypointChange",
                         "SetAs",    "SetAutoKill",   "SetDelay",       "SetEase",       "SetId",
                         "SetLoops", "SetRecyclable", "SetRelative",    "SetSpeedBased", "SetTarget",
                         "SetUpdate"}));
    // The calls cover the 34 overloads one by one, five of them for `SetEase`. Order matters for
    // the result: `SetAs(other)` and `SetAs(params)` come before `SetLoops(3)` and
    // `SetDelay(0.5)`, so the explicit settings win over the 4 loops and the 0.25 delay.
    EXPECT_EQ(Eval(R"lua(
        local f = function() end
        local t = M.Tweens.To(Get, Set, 1, 1)
        local other = M.Tweens.To(Get, Set, 1, 2):SetLoops(4)
        local params = M.TweenParams():SetDelay(0.25)
        local r = t:OnComplete(f):OnKill(f):OnPause(f):OnPlay(f):OnRewind(f):OnStart(f):OnStepComplete(f)
            :OnUpdate(f):OnWaypointChange(function(i) end)
            :SetAs(other):SetAs(params):SetAutoKill():SetAutoKill(false):SetDelay(0.5)
            :SetEase(M.Ease.InBack):SetEase(M.Ease.OutBack, 2):SetEase(M.Ease.OutElastic, 1, 0.4)
            :SetEase(Engine.AnimationCurve.Linear(0, 0, 1, 1)):SetEase(function(time, d, o, p) return time / d end)
            :SetId('coins'):SetLoops(3):SetLoops(3, M.LoopType.Restart):SetRecyclable():SetRecyclable(false)
            :SetRelative():SetRelative(false):SetSpeedBased():SetSpeedBased(false)
            :SetTarget(Engine.GameObject('Reel')):SetUpdate(true):SetUpdate(M.UpdateType.Late)
            :SetUpdate(M.UpdateType.Normal, false)
        local a = M.Tweens.To(Get, Set, 4, 1):From()
        local b = M.Tweens.To(Get, Set, 1, 1):From(true)
        return tostring(r == t) .. ' ' .. t:Loops() .. ' ' .. t:Delay() .. ' ' .. tostring(a ~= nil and b ~= nil)
            .. ' ' .. X
    )lua"),
              "true 3 0.5 true 5.0");  // From jumps at once: to 4, then to 4 + 1
    EXPECT_EQ(log.Count(Platform::LogType::Exception), 0u);
}

TEST_F(TweenScriptTest, ASequenceOfScriptCallbacksFiresInOrderOncePerPass) {
    // Callbacks take no time, so one pass lasts 0.5 for the tween plus 0.25 for the interval.
    // `Duration(false)` leaves the loops out; with both passes it would be 1.5.
    EXPECT_EQ(Eval(R"lua(
        local s = M.Tweens.Sequence()
        local same = s:AppendCallback(Note('a')):Append(M.Tweens.To(Get, Set, 1, 0.5):OnComplete(Note('t')))
            :AppendCallback(Note('b')):AppendInterval(0.25):AppendCallback(Note('c'))
        s:SetLoops(2, M.LoopType.Yoyo):OnComplete(Note('done'))
        return tostring(same == s) .. ' ' .. s:Duration(false)
    )lua"),
              "true 0.75");
    // Six frames cover both passes. The yoyo pass runs backwards and meets the callbacks as c, b,
    // a; the inner tween's 't' comes just once, on the way forward, and 'done' follows the last
    // pass.
    Frames(6);
    EXPECT_EQ(Eval("return Taken()"), "a,t,b,c,c,b,a,done");
}

TEST_F(TweenScriptTest, ScriptsKillAndCompleteByIdAndTargetAndTweensDieWithTheirTarget) {
    // No frame runs here: Kill and Complete act at once and return how many tweens they touched.
    // Completing id 7 jumps `X` to 8 and fires its callback, while the tween bound to `Reel` is
    // not matched by either id and goes on.
    EXPECT_EQ(Eval(R"lua(
        Reel = Engine.GameObject('Reel')
        M.Tweens.To(Get, Set, 1, 1):SetId('coins'):OnKill(Note('coin1'))
        M.Tweens.To(Get, Set, 1, 1):SetId('coins'):OnKill(Note('coin2'))
        M.Tweens.To(Get, Set, 8, 1):SetId(7):OnComplete(Note('seven'))
        M.Tweens.To(Get, Set, 1, 1):SetTarget(Reel):OnKill(Note('reel'))
        local killed = M.Tweens.Kill('coins')
        local completed = M.Tweens.Complete(7)
        local refused = M.Tweens.Kill({})
        return killed .. ' ' .. completed .. ' ' .. refused .. ' ' .. X .. ' ' .. Taken()
            .. ' ' .. tostring(M.Tweens.IsTweening(Reel))
    )lua"),
              "2 1 0 8.0 coin1,coin2,seven true");
    EXPECT_EQ(log.Count(Platform::LogType::Warning, "a table has no identity"), 1u);
    // The destruction needs a frame to take effect. The tween then ends with its target, reported
    // through OnKill, and nothing is left active.
    Eval("Engine.Object.Destroy(Reel)");
    Frames(1);
    EXPECT_EQ(Eval("return Taken() .. ' ' .. M.Tweens.TotalActiveTweens()"), "reel 0");
}

TEST_F(TweenScriptTest, TransformsTakeTheShortcutsAsMethods) {
    EXPECT_EQ(Eval(R"lua(
        local t = Engine.GameObject('Coin').transform
        Move = t:TweenLocalMoveX(8, 1):SetEase(M.Ease.Linear):SetDelay(0.25)
        t:TweenScale(2, 0.5):SetEase(M.Ease.Linear)
        return __zlua_typename(Move)
    )lua"),
              "Engine.Motion.Tweener");
    // 0.75 s have passed. The move waited 0.25 s and has run half of its second, so x is 4 of 8;
    // the scale needed 0.5 s and has arrived at 2.
    Frames(3);
    Platform::Transform* t = Platform::GameObject::Find("Coin")->GetTransform();
    EXPECT_EQ(t->LocalPosition().x, 4);
    EXPECT_EQ(t->LocalScale().x, 2);
}

TEST_F(TweenScriptTest, InterfaceComponentsTakeTheirShortcutsAsMethods) {
    // The components are created natively so that the test keeps their pointers; the script finds
    // the same object by name, and the results are read without going through the binding.
    Platform::GameObject* go = Platform::GameObject::Create("Box");
    auto* rect = go->AddComponent<Platform::UI::RectTransform>();
    auto* image = go->AddComponent<Platform::UI::Image>();
    auto* group = go->AddComponent<Platform::UI::CanvasGroup>();
    Eval(R"lua(
        local go = Engine.GameObject.Find('Box')
        go:GetComponent('Image'):TweenFade(0, 1):SetEase(M.Ease.Linear)
        go:GetComponent('CanvasGroup'):TweenFade(0.5, 1):SetEase(M.Ease.Linear)
        go:GetComponent('RectTransform'):TweenAnchorPosX(40, 1):SetEase(M.Ease.Linear)
    )lua");
    // Halfway through one second: image alpha from 1 to 0 gives 0.5, group alpha from 1 to 0.5
    // gives 0.75, and the anchored x from 0 to 40 gives 20.
    Frames(2);
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.5f);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.75f);
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, 20);
}

TEST_F(TweenScriptTest, ResettingTheScriptDomainEndsTheScriptsTweensQuietly) {
    // Both script tweens last at least a second and call into the domain that is about to go. If
    // one outlived the reset, its next update or callback would run against a closed domain.
    Eval(R"lua(
        M.Tweens.To(Get, Set, 10, 1):OnUpdate(Note('update')):OnKill(Note('kill'))
        M.Tweens.Sequence():AppendCallback(Note('call')):AppendInterval(1):SetLoops(-1)
    )lua");
    float native = 0;
    // This tween has native getter and setter lambdas, so nothing in it depends on the script
    // domain. It shows that the reset ends the scripts' tweens rather than clearing the whole
    // library.
    Platform::Motion::Tweens::To<float>([&] { return native; }, [&](float v) { native = v; }, 1, 1);
    Frames(1);
    EXPECT_TRUE(RunToEnd(Framework::GLuaEnv::Reset()));
    Frames(2);
    EXPECT_EQ(Platform::Motion::Tweens::TotalActiveTweens(), 1);  // the native one runs on
    EXPECT_GT(native, 0.5f);
    EXPECT_EQ(log.Count(Platform::LogType::Exception), 0u);
}

TEST_F(TweenScriptTest, AFailingScriptCallbackIsLoggedAndTheOthersGoOn) {
    // Both tweens end in the same frame. The error in the first one's OnComplete must stop neither
    // its own OnKill nor the second tween, which writes `X` last and so leaves 2.
    Eval(R"lua(
        M.Tweens.To(Get, Set, 1, 0.25):OnComplete(function() error('callback broke') end):OnKill(Note('kill'))
        M.Tweens.To(Get, Set, 2, 0.25):OnComplete(Note('second'))
    )lua");
    Frames(1);
    EXPECT_EQ(Eval("return Taken() .. ' ' .. X"), "kill,second 2.0");
    EXPECT_EQ(log.Count(Platform::LogType::Exception, "callback broke"), 1u);
}

}  // namespace
