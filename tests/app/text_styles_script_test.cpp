// Jumping numbers, greying and text styles as downloaded scripts drive them, through the real binding and
// the type manifest: slots handed over as tables (and read back as lists, from 0), an animated change,
// greying a styled title.
#include <string>

#include <gtest/gtest.h>

#include "app/z_lua_type_manifest.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/lua_test_support.h"
#include "platform/engine/screen_metrics.h"
#include "platform/ui/text_style_runtime.h"
#include "platform/ui/ui_types.h"
#include "widgets/widget_types.h"

namespace TextStylesScriptTest {
namespace {

using namespace Platform;
using namespace Platform::UI;

// SetUp leaves three script globals, `counter`, `title` and `gray`, and the tests reach them from
// later Eval chunks; the locals of the setup chunk end with it. Changes go in under the script
// names and the results are read back the same way.
class TextStylesScriptTest : public LuaTest::LuaEnvTest {
  protected:
    void SetUp() override {
        RegisterUiTypes();
        Framework::Widgets::RegisterWidgetTypes();
        ScreenMetrics::ConfigureDisplay(800, 600);
        TextStyleRuntime::ResetForTests();
        // Style 3000 is a plain mid-grey and 3001 a gradient style with an outline. The second
        // test puts its title on 3001 and expects greying to move it to 3000, so both entries and
        // their green values, 0.8 and 0.5, are part of its expected text.
        TextStyleRuntime::SetTextStyleConfig(*TextStyleConfig::Parse(
            R"({"styles": [{"textId": 3000, "color": [0.5, 0.5, 0.5, 1]},
                           {"textId": 3001, "color": [1, 0.8, 0, 1], "useGradient": true,
                            "outline": {"px": 2, "width": 0.5, "color": [0, 0, 0, 1]}}]})",
            "styles", nullptr, nullptr));
        ZLua::ZLuaBinding::SetTypeSource(ZLuaTypeManifest::TypeSource());
        StartEnv();
        // `i <= 4 and visible or incoming` works as a choice because `visible` is a table and so
        // counts as true: digits 1 to 4 become `Numbers`, 5 to 8 `UnactiveNumbers`. Both tables
        // are filled before they are assigned.
        Eval(R"lua(
            local canvas = Engine.GameObject('Canvas')
            canvas:AddComponent(zlua.typeof(Engine.Canvas))
            local function Node(parent, name)
                local go = Engine.GameObject(name)
                go:AddComponent(zlua.typeof(Engine.RectTransform))
                go.transform:SetParent(parent.transform, false)
                return go
            end
            local box = Node(canvas, 'Win')
            box.transform.sizeDelta = Engine.Vector2(200, 40)
            counter = box:AddComponent(zlua.typeof(Zub.UI.JumpingNumberTextComponent))
            local visible, incoming = {}, {}
            for i = 1, 8 do
                local text = Node(box, 'Digit' .. i):AddComponent(zlua.typeof(Engine.UI.Text))
                table.insert(i <= 4 and visible or incoming, text)
            end
            counter.Numbers = visible
            counter.UnactiveNumbers = incoming
            title = Node(canvas, 'Title'):AddComponent(zlua.typeof(Engine.UI.RichText))
            title.text = 'SLOTS'
            gray = canvas:AddComponent(zlua.typeof(Zub.UI.UIGray))
            gray.grayMaterial = Engine.Material(Engine.Shader.Find('UI/Gray'))
            gray.targets = {title}
        )lua");
        Frame();
    }
    void TearDown() override {
        // The type source, the styles and the display size are set through static calls, so they
        // would reach the next test if they were not put back here.
        ZLua::ZLuaBinding::SetTypeSource(nullptr);
        TextStyleRuntime::ResetForTests();
        ScreenMetrics::Reset();
    }
};

TEST_F(TextStylesScriptTest, ScriptsRollAJumpingNumber) {
    // With right alignment slot 0 is the rightmost: '€12' puts '2' in slot 0, '1' in slot 1 and
    // '€' in slot 2, so the script joins slots 2, 1, 0.
    EXPECT_EQ(Eval(R"lua(
        counter.alignMode = Zub.UI.JumpingNumberTextComponent.AlignMode.Right
        counter:SetNumber('€12', false)
        return string.format('%d %s%s%s', counter.SlotCount, counter.Numbers[2].text, counter.Numbers[1].text,
            counter.Numbers[0].text)
    )lua"),
              "4 €12");
    // Just the last character differs from '€12'. One frame later slot 0 already reads '9' while
    // the roll called with 1 as its fourth argument reports false; thirty frames on, the call with
    // 0.1 reports true.
    Eval("counter:SetNumber('€19', true)");
    Frame();
    EXPECT_EQ(Eval("return counter.Numbers[0].text .. ' ' .. tostring(counter:RollFadein(0, "
                   "counter.Numbers[0], 0, 1, 0))"),
              "9 false");
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    EXPECT_EQ(Eval("return tostring(counter:RollFadein(0, counter.Numbers[0], 0, 0.1, 0))"), "true");
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(TextStylesScriptTest, ScriptsStyleATitleAndGreyIt) {
    // No frame runs inside this chunk, so the style and the greying must take effect at once.
    // `%.1f` hides the binary rounding of 0.8.
    EXPECT_EQ(Eval(R"lua(
        title.textId = 3001
        local before = string.format('%.1f %s', title.color.g, tostring(title.enableVertexGradient))
        gray:SetGray(true)
        local grey = string.format('%d %.1f', title.textId, title.color.g)
        gray:SetGray(false)
        return before .. ' | ' .. grey .. ' | ' .. title.textId .. ' ' .. tostring(gray.IsGray)
    )lua"),
              "0.8 true | 3000 0.5 | 3001 false");
    EXPECT_EQ(log.Count(LogType::Warning), 0u);
}

}  // namespace
}  // namespace TextStylesScriptTest
