// The interface toolkit as downloaded scripts drive it, through the real binding and the type manifest:
// laying out rectangles, changing graphics, listening to controls and pressing them with the input source.
#include <string>

#include <gtest/gtest.h>

#include "app/z_lua_type_manifest.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/lua_test_support.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen_metrics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/image.h"
#include "platform/ui/input_source.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_types.h"

using namespace Platform;
using namespace Platform::UI;

namespace {

// The scene is built natively, a canvas with two children, `Panel` and `Sound`, and the scripts
// look the objects up by path. The tests then check the outcome on both sides, through Eval and
// through the native components.
class UiTypesScriptTest : public LuaTest::LuaEnvTest {
  protected:
    void SetUp() override {
        RegisterUiTypes();
        ScreenMetrics::ConfigureDisplay(800, 600);
        ZLua::ZLuaBinding::SetTypeSource(ZLuaTypeManifest::TypeSource());
        StartEnv();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        // The raycaster is what lets pointer input find a graphic under the canvas; the toggle
        // test depends on it.
        canvas->AddComponent<GraphicRaycaster>();
        GameObject* panel = GameObject::Create("Panel");
        panel->SetParent(canvas);
        panel->AddComponent<Image>();
        GameObject* toggle = GameObject::Create("Sound");
        toggle->SetParent(canvas);
        toggle->AddComponent<Image>();
        toggle->AddComponent<Toggle>();
        // One frame runs before the scripts, so they start from a scene that has been through an
        // update.
        Frame();
    }
    void TearDown() override {
        ZLua::ZLuaBinding::SetTypeSource(nullptr);
        // Pointer input goes in through static calls; clearing it keeps one test's presses out of
        // the next.
        InputSource::Clear();
        ScreenMetrics::Reset();
    }
};

TEST_F(UiTypesScriptTest, ScriptsLayOutRectanglesAndChangeGraphics) {
    // With the anchors at the parent's corners, `sizeDelta` is added to the parent's size: 800 -
    // 100 = 700 and 600 - 200 = 400. `fillAmount = 2` is held to its upper limit and reads back as
    // 1.0.
    EXPECT_EQ(Eval(R"lua(
        local panel = Engine.GameObject.Find('Canvas/Panel')
        local rect = panel.transform
        rect.anchorMin = Engine.Vector2(0, 0)
        rect.anchorMax = Engine.Vector2(1, 1)
        rect.sizeDelta = Engine.Vector2(-100, -200)
        local r = rect.rect
        local image = panel:GetComponent('Image')
        image.color = Engine.Color(1, 0, 0, 1)
        image.type = Engine.UI.Image.Type.Filled
        image.fillAmount = 2
        return string.format('%s %d %d %s %s', tostring(rect), r.width, r.height, tostring(image.fillAmount),
            tostring(image.type == Engine.UI.Image.Type.Filled))
    )lua"),
              "Panel (Engine.RectTransform) 700 400 1.0 true");
    Frame();
    const DrawList& list = GameObject::Find("Canvas")->GetComponent<Canvas>()->GetDrawList();
    // Two quads of four vertices, one for each image. `Panel` was added first and is drawn first,
    // so vertex 0 carries its red; a fill of 1 keeps its quad whole.
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_EQ(list.vertices[0].color, (Color32{255, 0, 0, 255}));
}

TEST_F(UiTypesScriptTest, ScriptsListenToAToggleAndPressItWithTheInputSource) {
    // The press is queued, not handled on the spot, so `isOn` is still false inside this chunk.
    // (400, 300) is the centre of the 800 by 600 display, where the toggle sits. `heard` is global
    // because the next chunk reads it.
    EXPECT_EQ(Eval(R"lua(
        heard = {}
        local toggle = Engine.GameObject.Find('Canvas/Sound'):GetComponent('Toggle')
        toggle.onValueChanged:AddListener(function(on) heard[#heard + 1] = tostring(on) end)
        Engine.EventSystems.InputSource.PointerDown(400, 300)
        Engine.EventSystems.InputSource.PointerUp(400, 300)
        return tostring(toggle.isOn)
    )lua"),
              "false");
    // This frame delivers both the down and the up, which together make one click: the listener
    // hears `true` once and no touch remains.
    Frame();
    EXPECT_EQ(Eval("return table.concat(heard, ',') .. ' ' .. tostring(Engine.Input.touchCount)"), "true 0");
    EXPECT_TRUE(GameObject::Find("Canvas/Sound")->GetComponent<Toggle>()->IsOn());
    // A position that is no number is refused, not delivered.
    EXPECT_EQ(Eval("return tostring(Engine.EventSystems.InputSource.PointerDown(0/0, 1))"), "false");
    EXPECT_EQ(log.Count(LogType::Error, "Pointer input refused"), 1u);
}

TEST_F(UiTypesScriptTest, TheManifestOffersTheToolkitsTypes) {
    const auto source = ZLuaTypeManifest::TypeSource();
    for (const char* name :
         {"Engine.RectTransform", "Engine.Canvas", "Engine.CanvasGroup", "Engine.UI.CanvasScaler",
          "Engine.UI.RawImage", "Engine.UI.Slider", "Engine.UI.ScrollRect", "Engine.UI.Toggle",
          "Engine.UI.ToggleGroup", "Engine.UIEffects.UIEffect", "Engine.Texture2D", "Engine.Sprite",
          "Engine.Material", "Engine.Shader", "Engine.EventSystems.EventSystem",
          "Engine.EventSystems.PointerEventData", "Engine.Input", "Engine.UI.Text"}) {
        EXPECT_NE(source->Find(name), nullptr) << name;
    }
    // An unknown shader name comes back as nil instead of raising an error, so scripts can test
    // for it.
    EXPECT_EQ(
        Eval("return Engine.Shader.Find('UI/Gray').name .. ' ' .. tostring(Engine.Shader.Find('nope'))"),
        "UI/Gray nil");
}

}  // namespace
