// Engine facilities as downloaded scripts drive them, through the real binding and the type manifest:
// transforms of scene objects and button click events.
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/z_lua_type_manifest.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/lua_test_support.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"

using testing::HasSubstr;

namespace {

class EngineTypesScriptTest : public LuaTest::LuaEnvTest {
  protected:
    void SetUp() override {
        ZLua::ZLuaBinding::SetTypeSource(ZLuaTypeManifest::TypeSource());
        StartEnv();
    }
    // The source is static, so it is cleared here to keep it from reaching the next test.
    void TearDown() override { ZLua::ZLuaBinding::SetTypeSource(nullptr); }

    // The object is created without a parent, so scripts find it by its bare name. The reference
    // is to the component on that object and is good only while the object lives.
    Platform::UI::Button& MakeButton(const std::string& name) {
        return *Platform::GameObject::Create(name)->AddComponent<Platform::UI::Button>();
    }
};

// Helpers the scripts below share: a vector's text with two decimals, and pcall's message.
constexpr const char* kPrelude = R"lua(
local V = Engine.Vector3
local function n(x) local r = math.floor(x * 100 + 0.5) / 100 if r == 0 then r = 0 end return r end
local function fmt(v) return string.format('%.2f,%.2f,%.2f', n(v.x), n(v.y), n(v.z)) end
local function err(f, ...) local ok, e = pcall(f, ...) if ok then return 'no error' end return tostring(e) end
)lua";

// The prelude's helpers are locals, visible only in the chunk they are compiled with, so each
// script that uses them has to pass through here. Its n() also turns a negative zero into 0, which
// would otherwise print as -0.00.
std::string Script(const std::string& body) {
    return kPrelude + body;
}

TEST_F(EngineTypesScriptTest, ScriptsPlaceObjectsInWorldAndLocalSpace) {
    // Under a root at x = 10 with scale 2, world (1,1,1) becomes local ((1-10)/2, 1/2, 1/2) =
    // (-4.5, 0.5, 0.5). Detaching with false keeps those numbers as the world position. Attaching
    // again with false gives -4.5 * 2 + 10 = 1. The lossy scale is 1 because the first attachment
    // also kept the world scale, leaving a local scale of 0.5.
    EXPECT_EQ(Eval(Script(R"lua(
        local root = Engine.GameObject('Root').transform
        local child = Engine.GameObject('Child').transform
        root.position = V(10, 0, 0)
        root.localScale = V(2, 2, 2)
        child.position = V(1, 1, 1)
        child.parent = root                    -- keeps the world position
        local kept = fmt(child.position) .. ' ' .. fmt(child.localPosition)
        child:SetParent(nil, false)            -- keeps the local values
        local moved = fmt(child.position)
        child:SetParent(root, false)
        return kept .. ' | ' .. moved .. ' | ' .. fmt(child.position) .. ' ' .. fmt(child.lossyScale)
    )lua")),
              "1.00,1.00,1.00 -4.50,0.50,0.50 | -4.50,0.50,0.50 | 1.00,1.00,1.00 1.00,1.00,1.00");

    // A quarter turn about z takes (1,0,0) to (0,1,0), and the inverse brings it back. Writing to
    // v.x must not reach the object, so its position still prints as zeros.
    EXPECT_EQ(Eval(Script(R"lua(
        local t = Engine.GameObject('Turned').transform
        t.localRotation = Engine.Quaternion.Euler(0, 0, 90)
        local p = t:TransformPoint(V(1, 0, 0))
        local back = t:InverseTransformPoint(p)
        local v = t.position
        v.x = 99                               -- a copy: the transform does not move
        return fmt(p) .. ' ' .. fmt(back) .. ' ' .. fmt(t.position) .. ' ' .. fmt(t.eulerAngles)
    )lua")),
              "0.00,1.00,0.00 1.00,0.00,0.00 0.00,0.00,0.00 0.00,0.00,90.00");
}

// B is first a child of Root and then moves under A, so Root is left with one child. Child indexes
// start at 0, which makes GetChild(1) the first one out of range. The comparisons with == check
// that different ways to the same transform give equal values in Lua.
TEST_F(EngineTypesScriptTest, ScriptsWalkAndReshapeTheTree) {
    EXPECT_EQ(Eval(Script(R"lua(
        local root = Engine.GameObject('Root').transform
        for _, name in ipairs({'A', 'B'}) do Engine.GameObject(name).transform.parent = root end
        root:Find('B'):SetParent(root:Find('A'))
        local deep = root:Find('A/B')
        return root.childCount .. ' ' .. root:GetChild(0).name .. ' ' .. deep.parent.name .. ' '
            .. tostring(deep:IsChildOf(root)) .. ' ' .. tostring(root:Find('Missing')) .. ' '
            .. tostring(deep.root == root) .. ' ' .. tostring(deep.gameObject.transform == deep) .. ' '
            .. tostring(deep.gameObject:GetComponent('Transform') == deep) .. ' ' .. tostring(deep)
    )lua")),
              "1 A A true nil true true true B (Engine.Transform)");
    // Looks at the tree from the host's side as well, to show that the script moved the real
    // objects.
    Platform::GameObject* b = Platform::GameObject::Find("Root/A/B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Parent(), Platform::GameObject::Find("Root/A"));

    // Refusals reach the script as errors and leave the tree as it was.
    EXPECT_THAT(Eval(Script(R"lua(
        local root = Engine.GameObject.Find('Root').transform
        local deep = root:Find('A/B')
        local cycle = err(function() root.parent = deep end)
        local range = err(function() return root:GetChild(1) end)
        local wrong = err(function() root.parent = 5 end)
        return cycle .. '|' .. range .. '|' .. tostring(root.parent) .. '|' .. deep.parent.name .. '|'
            .. tostring(wrong ~= 'no error')
    )lua")),
                testing::AllOf(HasSubstr("an object cannot become a child of its own descendant"),
                               HasSubstr("Transform child out of bounds: index 1 of 1 children"),
                               HasSubstr("|nil|A|true")));
}

TEST_F(EngineTypesScriptTest, DestroyingAParentRetiresTheChildrensTransforms) {
    // Destroy takes effect at the end of the frame, so the child's name can still be read later in
    // the same chunk. Kept is global in order to hold the transform beyond that frame.
    Eval(R"lua(
        local root = Engine.GameObject('Root').transform
        local child = Engine.GameObject('Child').transform
        child.parent = root
        Kept = child
        Engine.Object.Destroy(root.gameObject)
        KeptBeforeFrameEnd = child.name
    )lua");
    EXPECT_EQ(Eval("return KeptBeforeFrameEnd"), "Child");
    // After this frame the script's reference is stale, and using it must raise an error that
    // names the type instead of touching the destroyed object.
    Frame();
    EXPECT_THAT(Eval("local ok, e = pcall(function() return Kept.position end) return tostring(e)"),
                HasSubstr("zlua: host object has been destroyed: Engine.Transform"));
    // Had the child been moved to the top level instead of going with its parent, Find would
    // return it here.
    EXPECT_EQ(Platform::GameObject::Find("Child"), nullptr);
    // Collecting a wrapper whose host object is already gone must work without an error too.
    EXPECT_EQ(Eval("Kept = nil KeptBeforeFrameEnd = nil collectgarbage() return 'ok'"), "ok");
}

TEST_F(EngineTypesScriptTest, ClickListenersRunInOrderAndAFailingOneDoesNotStopTheOthers) {
    Platform::UI::Button& button = MakeButton("Play");
    int hostClicks = 0;
    // A listener added by the host shares the event with the script's, so it has to be called as
    // well, whatever the script's listeners do.
    button.OnClick().Add([&hostClicks] { ++hostClicks; });
    // Invoke and Click each run the whole list once, giving "first,third" twice. The second
    // listener raises an error both times, which accounts for the two logged exceptions, and the
    // host's listener counts two clicks.
    EXPECT_EQ(Eval(R"lua(
        Calls = {}
        local button = Engine.GameObject.Find('Play'):GetComponent('Button')
        button.onClick:AddListener(function() Calls[#Calls + 1] = 'first' end)
        button.onClick:AddListener(function() error('listener broke') end)
        button.onClick:AddListener(function() Calls[#Calls + 1] = 'third' end)
        button.onClick:Invoke()
        local taken = button:Click()
        return table.concat(Calls, ',') .. ' ' .. tostring(taken)
    )lua"),
              "first,third,first,third true");
    EXPECT_EQ(hostClicks, 2);
    EXPECT_EQ(log.Count(Platform::LogType::Exception), 2u);
    EXPECT_THAT(log.Messages(Platform::LogType::Exception), testing::Each(HasSubstr("listener broke")));
    // Counts the three listeners added by the script; the one the host added through OnClick() is
    // not among them.
    EXPECT_EQ(button.ClickedEvent()->ListenerCount(), 3u);

    // A button that is not interactable ignores a press; Invoke still calls the listeners, as bots need.
    EXPECT_EQ(Eval(R"lua(
        Calls = {}
        local button = Engine.GameObject.Find('Play'):GetComponent('Button')
        button.interactable = false
        local taken = button:Click()
        local before = #Calls
        button.onClick:Invoke()
        return tostring(taken) .. ' ' .. before .. ' ' .. #Calls
    )lua"),
              "false 0 2");
}

TEST_F(EngineTypesScriptTest, RemovingAllListenersDropsThemAndTheirReferences) {
    Platform::UI::Button& button = MakeButton("Spin");
    // Taken before the script adds anything, as the baseline for the two checks of references
    // below.
    const int referencesBefore = Stats().liveReferences;
    // Each turn of the loop makes a new function, so 100 listeners hold at least 100 references.
    // RemoveListener(nil) comes before the Invoke, so a wrong removal would show up as a lower
    // count.
    EXPECT_EQ(Eval(R"lua(
        Calls = 0
        local onClick = Engine.GameObject.Find('Spin'):GetComponent('Button').onClick
        for i = 1, 100 do onClick:AddListener(function() Calls = Calls + 1 end) end
        onClick:RemoveListener(nil)            -- nothing to remove: harmless
        onClick:Invoke()
        return Calls
    )lua"),
              "100");
    EXPECT_EQ(button.ClickedEvent()->ListenerCount(), 100u);
    EXPECT_GE(Stats().liveReferences, referencesBefore + 100);
    // Lua frees an object that has a finalizer only in the collection after the one that runs it,
    // hence two in a row.
    EXPECT_EQ(Eval(R"lua(
        local onClick = Engine.GameObject.Find('Spin'):GetComponent('Button').onClick
        onClick:RemoveAllListeners()
        Calls = 0
        onClick:Invoke()
        collectgarbage() collectgarbage()
        return Calls
    )lua"),
              "0");
    EXPECT_EQ(button.ClickedEvent()->ListenerCount(), 0u);
    // With the last script listener gone, nothing may remain attached to the host's event either.
    EXPECT_FALSE(button.OnClick().HasSubscribers());
    Frame();
    // At most, not exactly, the baseline: the collections may also have released references that
    // were already counted in it.
    EXPECT_LE(Stats().liveReferences, referencesBefore);

    // A script removes a listener by the function it added: each crossing makes a new callable, so the
    // event matches them by their function. Another function, even an identical one, stays.
    EXPECT_EQ(Eval(R"lua(
        Calls = 0
        local onClick = Engine.GameObject.Find('Spin'):GetComponent('Button').onClick
        local function count() Calls = Calls + 1 end
        local function other() Calls = Calls + 10 end
        onClick:AddListener(count)
        onClick:AddListener(other)
        onClick:RemoveListener(count)
        onClick:RemoveListener(function() Calls = Calls + 10 end)
        onClick:Invoke()
        return Calls
    )lua"),
              "10");
    // The listener left is `other`. The result of 10 tells the cases apart: 11 would mean that
    // count was not removed, and 0 that the look-alike function had taken `other` with it.
    EXPECT_EQ(button.ClickedEvent()->ListenerCount(), 1u);

    // Listeners must be functions.
    EXPECT_THAT(Eval("local b = Engine.GameObject.Find('Spin'):GetComponent('Button') "
                     "local ok, e = pcall(function() b.onClick:AddListener(42) end) return tostring(e)"),
                HasSubstr("zlua: argument mismatch: expected delegate"));
}

TEST_F(EngineTypesScriptTest, TheManifestListsTheNewEngineTypes) {
    // Asks the manifest itself first; the Eval below then checks that the same names can be
    // reached as nested tables from a script.
    const auto source = ZLuaTypeManifest::TypeSource();
    for (const char* name : {"Engine.Transform", "Engine.UI.Button.ButtonClickedEvent", "System.Action"}) {
        EXPECT_NE(source->Find(name), nullptr) << name;
    }
    EXPECT_EQ(
        Eval("return tostring(Engine.Transform) .. ' ' .. tostring(Engine.UI.Button.ButtonClickedEvent)"),
        "Engine.Transform Engine.UI.Button.ButtonClickedEvent");
    // The declared callable types are nameable, as zlua.to_delegate needs.
    EXPECT_EQ(Eval("return type(zlua.to_delegate(function() end, System.Action))"), "function");
}

}  // namespace
