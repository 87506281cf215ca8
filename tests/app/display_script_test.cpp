// The screen's types as downloaded scripts use them, through the real binding and the type manifest:
// bad requests refused with a clear line while the script goes on (a texture larger than any, text that is
// not UTF-8, a screenshot outside the data directory), the widgets' events subscribed from Lua, and the
// frame-rate display put up by a script.
#include <string>

#include <gtest/gtest.h>

#include "app/shell_types.h"
#include "app/z_lua_type_manifest.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/lua_test_support.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen_metrics.h"
#include "platform/gui/gui.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_types.h"
#include "util/hud_fps.h"
#include "widgets/layout/display_adapter.h"

using namespace Platform;

namespace {

class DisplayScriptTest : public LuaTest::LuaEnvTest {
  protected:
    // The type source is set before StartEnv so that the script environment starts with the
    // manifest's types. Label is placed under UIRoot, which is why scripts find it as
    // 'UIRoot/Label'.
    void SetUp() override {
        UI::RegisterUiTypes();
        Framework::RegisterShellTypes();
        // Starts in portrait; the second test turns the screen by swapping these two numbers.
        ScreenMetrics::ConfigureDisplay(1080, 2400);
        Application::SetPaths(dir.Str(), dir.Str());
        ZLua::ZLuaBinding::SetTypeSource(ZLuaTypeManifest::TypeSource());
        StartEnv();
        GameObject* root = GameObject::Create("UIRoot");
        root->AddComponent<UI::Canvas>();
        root->AddComponent<UI::CanvasScaler>()->SetUiScaleMode(
            UI::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        root->AddComponent<Zub::UI::DisplayAdapter>();
        GameObject* label = GameObject::Create("Label");
        label->SetParent(root);
        label->AddComponent<UI::Text>();
        Frame();
    }
    // The type source and the screen metrics are static state that outlives the fixture, so they
    // are put back for the tests that follow.
    void TearDown() override {
        ZLua::ZLuaBinding::SetTypeSource(nullptr);
        ScreenMetrics::Reset();
    }
};

TEST_F(DisplayScriptTest, BadRequestsAreRefusedWithALineAndTheScriptGoesOn) {
    // Only the texture raises an error, hence the pcall. The label takes its text with each of the
    // two invalid bytes, FF and FE, replaced by U+FFFD (EF BF BD), and the screenshot just returns
    // false. If the error had another wording, match would give nil and the concatenation would
    // fail.
    EXPECT_EQ(Eval(R"lua(
        local ok, err = pcall(function() return Engine.Texture2D(40000, 40000) end)
        local label = Engine.GameObject.Find('UIRoot/Label'):GetComponent('Text')
        label.text = 'caf\xC3\xA9 \xFF\xFE!'
        local shot = Engine.ScreenCapture.CaptureScreenshot('../outside.png')
        return tostring(ok) .. ' | ' .. tostring(err):match('a texture is 1 to 8192 pixels a side, got 40000x40000')
            .. ' | ' .. label.text .. ' | ' .. tostring(shot)
    )lua"),
              "false | a texture is 1 to 8192 pixels a side, got 40000x40000 | café "
              "\xEF\xBF\xBD\xEF\xBF\xBD! | false");
    EXPECT_EQ(log.Count(LogType::Warning, "Text 'UIRoot/Label': the text is not valid UTF-8"), 1u);
    EXPECT_EQ(log.Count(LogType::Error, "ScreenCapture: refused '../outside.png'"), 1u);
}

TEST_F(DisplayScriptTest, ScriptsHearTheScreenChangeAndTheyPutUpTheFrameRate) {
    EXPECT_EQ(Eval(R"lua(
        heard = {}
        local adapter = Engine.GameObject.Find('UIRoot'):GetComponent('Zub.UI.DisplayAdapter')
        adapter:add_ScreenChanged(function(from, to, flipped)
            heard[#heard + 1] = string.format('%d %d %d %d %s', from.x, from.y, to.x, to.y, tostring(flipped))
        end)
        Engine.GameObject('Hud'):AddComponent(zlua.typeof(HUDFPS))
        return string.format('%.2f %s', adapter.ScaleCoef, tostring(adapter:IsLandscape()))
    )lua"),
              "0.80 false");
    // Going from 1080x2400 to 2400x1080 changes the orientation, so the listener must receive both
    // sizes and true for flipped.
    ScreenMetrics::SetResolution(2400, 1080);
    // The frames let the adapter notice the new size and give HUDFPS something to measure: at the
    // 60.0 it reports, 40 frames are about two thirds of a second.
    for (int i = 0; i < 40; ++i) {
        Frame();
    }
    // `heard` was left global by the first script so that this separate Eval can read it.
    EXPECT_EQ(Eval("return heard[1]"), "1080 2400 2400 1080 true");
    EXPECT_EQ(Eval("return Engine.GameObject.Find('Hud'):GetComponent('HUDFPS').SFPS"), "60.0");
    // The display must also have drawn: an empty list would mean that the rate was computed but
    // never shown.
    EXPECT_FALSE(Gui::Gui::GetDrawList().batches.empty());
}

}  // namespace
