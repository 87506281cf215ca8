// Interface screens described in scene files: rectangle transforms and the graphics' structures, assets
// named by their asset names, and bad values that are refused with a log line naming the object while
// the screen still loads.
#include <string>

#include "platform/engine/material.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture2d.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace UiTest {
namespace {

class SceneFileTest : public UiFixture {
  protected:
    SceneFileTest() {
        Texture2D* texture = Texture2D::Create(32, 32);
        engine->Assets().Register(
            "bar_fill", std::shared_ptr<Object>(
                            Sprite::Create(texture, {0, 0, 32, 32}, {0.5f, 0.5f})->shared_from_this()));
    }
};

constexpr const char* kScreen = R"({"name": "Root", "components": [
    {"type": "Engine.Canvas", "fields": {"sortingOrder": 3}},
    {"type": "Engine.UI.CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
        "referenceResolution": {"x": 400, "y": 300}, "matchWidthOrHeight": 1}},
    {"type": "Engine.UI.GraphicRaycaster"}],
  "children": [
    {"name": "Bar", "components": [
        {"type": "Engine.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0],
            "pivot": {"x": 0.5, "y": 0}, "sizeDelta": [-40, 20], "anchoredPosition": [0, 10]}},
        {"type": "Engine.UI.Image", "fields": {"sprite": "bar_fill", "type": "Filled", "fillMethod": 0,
            "fillAmount": 0.5, "color": {"r": 1, "g": 0.5, "b": 0, "a": 1}, "material": "UI/Gray"}}]},
    {"name": "Label", "components": [
        {"type": "Engine.UI.Text", "fields": {"text": "Loading", "fontSize": 18, "alignment": "MiddleCenter"}}]},
    {"name": "Ok", "components": [
        {"type": "Engine.UI.Image"},
        {"type": "Engine.UI.Button", "fields": {"colors": {"pressedColor": [0.5, 0.5, 0.5, 1]}}}]}]})";

TEST_F(SceneFileTest, AScreenIsDescribedWithItsLayoutGraphicsAndAssets) {
    GameObject* root = LoadScene(kScreen);
    ASSERT_NE(root, nullptr);
    Frame();
    auto* canvas = root->GetComponent<Canvas>();
    EXPECT_EQ(canvas->SortingOrder(), 3);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);  // 600 high against 300
    RectTransform* bar = RectOf(root->FindChild("Bar"));
    EXPECT_EQ(bar->AnchorMax(), (Vector2{1, 0}));
    EXPECT_EQ(bar->GetRect(), (Rect{-180, 0, 360, 20}));
    auto* image = root->FindChild("Bar")->GetComponent<Image>();
    EXPECT_EQ(image->GetSprite(), engine->Assets().Find<Sprite>("bar_fill"));
    EXPECT_EQ(image->GetType(), Image::Type::Filled);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.5f);
    EXPECT_EQ(image->GetColor(), (Color{1, 0.5f, 0, 1}));
    ASSERT_NE(image->GetMaterial(), nullptr);
    EXPECT_EQ(image->GetMaterial()->GetShader()->Kind(), ShaderKind::Gray);
    // A graphic without its own rectangle transform gets one.
    EXPECT_NE(RectOf(root->FindChild("Label")), nullptr);
    EXPECT_EQ(root->FindChild("Label")->GetComponent<Text>()->Alignment(), TextAnchor::MiddleCenter);
    EXPECT_EQ(root->FindChild("Ok")->GetComponent<Button>()->Colors().pressedColor,
              (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(UiSystem::DrawLists().size(), 1u);
}

TEST_F(SceneFileTest, AMissingSpriteIsLoggedWithTheObjectAndTheScreenStillLoads) {
    GameObject* root = LoadScene(R"({"name": "Root", "components": [{"type": "Engine.Canvas"}], "children": [
        {"name": "Logo", "components": [{"type": "Engine.UI.Image", "fields": {"sprite": "no_such_sprite"}}]}]})");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "no Engine.Sprite named 'no_such_sprite' for 'Root/Logo'"), 1u);
    auto* image = root->FindChild("Logo")->GetComponent<Image>();
    EXPECT_EQ(image->GetSprite(), nullptr);
    Frame();
    // Drawn as a plain white quad.
    EXPECT_EQ(root->GetComponent<Canvas>()->GetDrawList().vertices.size(), 4u);
}

TEST_F(SceneFileTest, BadSizesAreRefusedOrLaidOutEmptyWithTheObjectNamed) {
    GameObject* root = LoadScene(R"({"name": "Root", "components": [{"type": "Engine.Canvas"}], "children": [
        {"name": "Huge", "components": [{"type": "Engine.RectTransform", "fields": {"sizeDelta": [1e39, 10]}}]},
        {"name": "Negative", "components": [{"type": "Engine.RectTransform", "fields": {"sizeDelta": [-100, 10]}},
            {"type": "Engine.UI.Image"}]}]})");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "RectTransform 'Root/Huge': sizeDelta"), 1u);
    EXPECT_EQ(RectOf(root->FindChild("Huge"))->SizeDelta(), (Vector2{100, 100}));
    Frame();
    Frame();
    EXPECT_EQ(
        log.Count(LogType::Warning, "RectTransform 'Root/Negative': the size (-100.00, 10.00) is negative"),
        1u);
    EXPECT_EQ(RectOf(root->FindChild("Negative"))->GetRect().width, 0);
}

TEST_F(SceneFileTest, ADocumentThatNoDoubleCanHoldOrTooDeepIsRefusedWithoutACrash) {
    SceneManager::RegisterSceneText("Overflow", R"({"objects": [{"name": "Root", "components": [
        {"type": "Engine.RectTransform", "fields": {"sizeDelta": [1e999, 10]}}]}]})");
    EXPECT_FALSE(engine->LoadSceneNow("Overflow"));
    EXPECT_EQ(
        log.Count(LogType::Error, "Scene 'Overflow' couldn't be loaded: scene 'Overflow': invalid JSON"), 1u);
    std::string deep = R"({"objects": [)";
    for (int i = 0; i < 300; ++i) {
        deep += R"({"name": "n", "children": [)";
    }
    deep += R"({"name": "leaf"})";
    for (int i = 0; i < 300; ++i) {
        deep += "]}";
    }
    deep += "]}";
    SceneManager::RegisterSceneText("Deep", deep);
    EXPECT_FALSE(engine->LoadSceneNow("Deep"));
    EXPECT_EQ(log.Count(LogType::Error, "nested deeper than"), 1u);
    std::string brackets(100000, '[');
    SceneManager::RegisterSceneText("Brackets", brackets);
    EXPECT_FALSE(engine->LoadSceneNow("Brackets"));
    EXPECT_EQ(log.Count(LogType::Error, "nested deeper than 512 levels"), 2u);
}

TEST_F(SceneFileTest, MalformedStructuresAreRefusedWithTheirPlace) {
    struct Case {
        const char* fields;
        const char* place;
    };
    const Case cases[] = {
        {R"({"sizeDelta": {"x": 1, "z": 2}})", "/fields/sizeDelta/z: unknown field 'z' of Engine.Vector2"},
        {R"({"sizeDelta": [1, 2, 3]})", "/fields/sizeDelta: Engine.Vector2 has 2 fields, got 3 values"},
        {R"({"sizeDelta": "wide"})", "/fields/sizeDelta: expected Engine.Vector2 as an object or an array"},
        {R"({"pivot": [true, 0]})", "/fields/pivot/0: expected float"},
    };
    for (const Case& c : cases) {
        log.Clear();
        SceneManager::RegisterSceneText("Bad", std::string(R"({"objects": [{"name": "Root", "components": [
            {"type": "Engine.RectTransform", "fields": )") +
                                                   c.fields + "}]}]}");
        EXPECT_FALSE(engine->LoadSceneNow("Bad")) << c.fields;
        EXPECT_EQ(log.Count(LogType::Error, c.place), 1u) << c.fields;
    }
}

}  // namespace
}  // namespace UiTest
