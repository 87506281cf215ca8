// Interface screens described in scene files: rectangle transforms and the graphics' structures, assets
// named by their asset names, and bad values that are refused with a log line naming the object while
// the screen still loads.
#include <algorithm>
#include <string>

#include "platform/engine/material.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture2d.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/shadow.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/toggle_group.h"
#include "platform/ui/ui_effect.h"
#include "ui_fixture.h"

namespace UiTest {
namespace {

class SceneFileTest : public UiFixture {
  protected:
    // The assets have to be registered before a scene is loaded, since a scene names them and the
    // names are looked up during the load. The registry takes shared pointers, hence
    // shared_from_this.
    SceneFileTest() {
        Texture2D* texture = Texture2D::Create(32, 32);
        engine->Assets().Register(
            "bar_fill", std::shared_ptr<Object>(
                            Sprite::Create(texture, {0, 0, 32, 32}, {0.5f, 0.5f})->shared_from_this()));
        engine->Assets().Register("photo", Texture2D::Create(8, 8)->shared_from_this());
    }
};

// Shows the forms a value may take: a vector or colour as an object or an array, an enum by its
// name or its number, an asset by its registered name.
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
    // Stops here if the load failed, since everything below goes through root.
    ASSERT_NE(root, nullptr);
    // The scaler's factor, the layout and the draw list are checked after a frame has run.
    Frame();
    auto* canvas = root->GetComponent<Canvas>();
    EXPECT_EQ(canvas->SortingOrder(), 3);
    // The width gives the same factor, 800 against 400, so the canvas is 400 x 300 units.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);  // 600 high against 300
    RectTransform* bar = RectOf(root->FindChild("Bar"));
    EXPECT_EQ(bar->AnchorMax(), (Vector2{1, 0}));
    // Stretched along the bottom: 400 - 40 = 360 wide and 20 high. The pivot is in the middle of
    // the lower edge, so the rectangle starts at (-180, 0).
    EXPECT_EQ(bar->GetRect(), (Rect{-180, 0, 360, 20}));
    auto* image = root->FindChild("Bar")->GetComponent<Image>();
    // The same sprite object as the registry holds, not one equal to it.
    EXPECT_EQ(image->GetSprite(), engine->Assets().Find<Sprite>("bar_fill"));
    EXPECT_EQ(image->GetType(), Image::Type::Filled);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.5f);
    EXPECT_EQ(image->GetColor(), (Color{1, 0.5f, 0, 1}));
    // Has to be there, as the next line reads its shader.
    ASSERT_NE(image->GetMaterial(), nullptr);
    EXPECT_EQ(image->GetMaterial()->GetShader()->Kind(), ShaderKind::Gray);
    // A graphic without its own rectangle transform gets one.
    EXPECT_NE(RectOf(root->FindChild("Label")), nullptr);
    EXPECT_EQ(root->FindChild("Label")->GetComponent<Text>()->Alignment(), TextAnchor::MiddleCenter);
    // The file gives this one colour inside the nested colours structure, so a structure can be
    // described in part.
    EXPECT_EQ(root->FindChild("Ok")->GetComponent<Button>()->Colors().pressedColor,
              (Color{0.5f, 0.5f, 0.5f, 1}));
    // One canvas, one draw list.
    EXPECT_EQ(UiSystem::DrawLists().size(), 1u);
}

// The controls, groups, masks and effects in their scene-file form, on an 800 x 600 canvas of scale 1:
// their fields arrive, their references are wired, and the screen draws and answers taps as built in code.
constexpr const char* kControls = R"({"name": "Root", "components": [{"type": "Engine.Canvas"},
    {"type": "Engine.UI.GraphicRaycaster"}],
  "children": [
    {"name": "Photo", "components": [
        {"type": "Engine.RectTransform", "fields": {"sizeDelta": [100, 100], "anchoredPosition": [-300, 200]}},
        {"type": "Engine.UI.RawImage", "fields": {"texture": "photo",
            "uvRect": {"x": 0, "y": 0, "width": 0.5, "height": 0.5}}}]},
    {"name": "Faded", "components": [
        {"type": "Engine.RectTransform", "fields": {"sizeDelta": [100, 100], "anchoredPosition": [-150, 200]}},
        {"type": "Engine.CanvasGroup", "fields": {"alpha": 0.5, "interactable": false, "blocksRaycasts": false}},
        {"type": "Engine.UI.Image"}]},
    {"name": "Window", "components": [
        {"type": "Engine.RectTransform", "fields": {"sizeDelta": [100, 50], "anchoredPosition": [0, 200]}},
        {"type": "Engine.UI.RectMask2D"}],
      "children": [{"name": "Wide", "components": [
        {"type": "Engine.RectTransform", "fields": {"sizeDelta": [300, 20]}}, {"type": "Engine.UI.Image"}]}]},
    {"name": "Options", "components": [{"type": "Engine.UI.ToggleGroup", "fields": {"allowSwitchOff": false}}]},
    {"name": "A", "components": [
        {"type": "Engine.RectTransform", "fields": {"sizeDelta": [40, 40], "anchoredPosition": [-50, 0]}},
        {"type": "Engine.UI.Image"},
        {"type": "Engine.UI.Toggle", "fields": {"isOn": true, "group": {"ref": "Root/Options"},
            "graphic": {"ref": "Root/A/Check"}}}],
      "children": [{"name": "Check", "components": [{"type": "Engine.UI.Image"}]}]},
    {"name": "B", "components": [
        {"type": "Engine.RectTransform", "fields": {"sizeDelta": [40, 40], "anchoredPosition": [50, 0]}},
        {"type": "Engine.UI.Image"},
        {"type": "Engine.UI.Toggle", "fields": {"isOn": false, "group": {"ref": "Root/Options"}}}]},
    {"name": "Volume", "components": [
        {"type": "Engine.RectTransform", "fields": {"sizeDelta": [200, 20], "anchoredPosition": [0, -100]}},
        {"type": "Engine.UI.Slider", "fields": {"minValue": 0, "maxValue": 10, "wholeNumbers": true,
            "value": 3.6, "fillRect": {"ref": "Root/Volume/Fill"}}}],
      "children": [{"name": "Fill", "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.UI.Image"}]}]},
    {"name": "List", "components": [
        {"type": "Engine.RectTransform", "fields": {"sizeDelta": [200, 100], "anchoredPosition": [0, -200]}},
        {"type": "Engine.UI.ScrollRect", "fields": {"content": {"ref": "Root/List/View/Content"},
            "viewport": {"ref": "Root/List/View"}, "horizontal": false, "movementType": "Clamped",
            "elasticity": 0.2, "inertia": false, "decelerationRate": 0.3}}],
      "children": [{"name": "View", "components": [{"type": "Engine.RectTransform"}],
        "children": [{"name": "Content", "components": [{"type": "Engine.RectTransform"}]}]}]},
    {"name": "Glow", "components": [
        {"type": "Engine.RectTransform", "fields": {"sizeDelta": [40, 40], "anchoredPosition": [300, 0]}},
        {"type": "Engine.UI.Image"},
        {"type": "Engine.UIEffects.UIEffect", "fields": {"effectMode": "Grayscale", "effectFactor": 0.5,
            "colorMode": "Add", "colorFactor": 0.25}},
        {"type": "Engine.UI.Outline", "fields": {"effectDistance": [2, -2]}}]}]})";

// Goes from the fields to what they lead to: first the values and references as loaded, then the
// draw list of the frame, and last a tap handled by the controls the file describes.
TEST_F(SceneFileTest, ControlsGroupsMasksAndEffectsHaveTheirSceneFileForm) {
    GameObject* root = LoadScene(kControls);
    ASSERT_NE(root, nullptr);
    Frame();
    // Checked first, because a name or reference that could not be resolved is logged while the
    // rest of the screen loads. An empty error log says that all of them were found.
    EXPECT_TRUE(log.Messages(LogType::Error).empty());
    auto* photo = root->FindChild("Photo")->GetComponent<RawImage>();
    // Found by the name the fixture registered, and the very same object.
    EXPECT_EQ(photo->Texture(), engine->Assets().Find<Texture2D>("photo"));
    EXPECT_EQ(photo->UvRect(), (Rect{0, 0, 0.5f, 0.5f}));
    auto* group = root->FindChild("Faded")->GetComponent<CanvasGroup>();
    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
    EXPECT_FALSE(group->BlocksRaycasts());
    auto* a = root->FindChild("A")->GetComponent<Toggle>();
    auto* b = root->FindChild("B")->GetComponent<Toggle>();
    // A reference is a path from the root to an object, and the field takes the component of the
    // type it needs from there: here the group on Options.
    EXPECT_EQ(a->Group(), root->FindChild("Options")->GetComponent<ToggleGroup>());
    // A names its own child, which the file describes after A's components. References must
    // therefore be resolved once the objects of the scene exist.
    EXPECT_EQ(a->CheckGraphic(), root->FindChild("A")->FindChild("Check")->GetComponent<Image>());
    auto* slider = root->FindChild("Volume")->GetComponent<Slider>();
    EXPECT_TRUE(slider->WholeNumbers());
    // The file says 3.6; with whole numbers on, the slider rounds it to 4, which is within its
    // range of 0 to 10.
    EXPECT_FLOAT_EQ(slider->Value(), 4);
    EXPECT_EQ(slider->FillRect(), RectOf(root->FindChild("Volume")->FindChild("Fill")));
    auto* list = root->FindChild("List")->GetComponent<ScrollRect>();
    // The content is two levels below the list, so the path has to be followed all the way down.
    EXPECT_EQ(list->Content(), RectOf(root->FindChild("List")->FindChild("View")->FindChild("Content")));
    EXPECT_EQ(list->Viewport(), RectOf(root->FindChild("List")->FindChild("View")));
    EXPECT_EQ(list->GetMovementType(), ScrollRect::MovementType::Clamped);
    EXPECT_FALSE(list->Inertia());
    EXPECT_FLOAT_EQ(list->DecelerationRate(), 0.3f);
    auto* effect = root->FindChild("Glow")->GetComponent<UIEffect>();
    EXPECT_EQ(effect->GetEffectMode(), UIEffect::EffectMode::Grayscale);
    EXPECT_FLOAT_EQ(effect->EffectFactor(), 0.5f);
    EXPECT_FLOAT_EQ(effect->ColorFactor(), 0.25f);
    EXPECT_EQ(root->FindChild("Glow")->GetComponent<Outline>()->EffectDistance(), (Vector2{2, -2}));

    // Drawn: the raw image samples its texture, the group halves the alpha, the mask clips the wide bar.
    const DrawList& drawn = root->GetComponent<Canvas>()->GetDrawList();
    // Of the elements in this file only Photo names a texture or a sprite, so the first batch with
    // a texture is expected to be its own.
    const auto photoBatch = std::find_if(drawn.batches.begin(), drawn.batches.end(),
                                         [](const DrawBatch& batch) { return batch.texture != nullptr; });
    // Each search is checked against the end before its result is read.
    ASSERT_NE(photoBatch, drawn.batches.end());
    EXPECT_EQ(photoBatch->texture, engine->Assets().Find<Texture2D>("photo")->Bitmap());
    const auto clipped = std::find_if(drawn.batches.begin(), drawn.batches.end(),
                                      [](const DrawBatch& batch) { return batch.clipped; });
    ASSERT_NE(clipped, drawn.batches.end());
    // The window's rectangle in screen pixels: 100 x 50 around (400 + 0, 300 + 200) starts at
    // (350, 475). It is the mask that sets the clip, not the 300 x 20 image inside it.
    EXPECT_EQ(clipped->clip, (Rect{350, 475, 100, 50}));
    // Half of 255 is 127.5, which is stored rounded up as 128. The image has no colour of its own
    // in the file, so the value comes from the group's alpha.
    const auto faded = std::find_if(drawn.vertices.begin(), drawn.vertices.end(),
                                    [](const DrawVertex& vertex) { return vertex.color.a == 128; });
    EXPECT_NE(faded, drawn.vertices.end());

    // And it answers taps: the group keeps one toggle on.
    InputSource::PointerDown({450, 300});
    // B's centre is 50 to the right of the canvas's, at (450, 300) on the screen. The press is
    // queued just before, so one frame handles the whole tap.
    InputSource::PointerUp({450, 300});
    Frame();
    EXPECT_TRUE(b->IsOn());
    // A was on from the file and was not touched: B going on turned it off through the group they
    // share.
    EXPECT_FALSE(a->IsOn());
}

// An unknown asset name costs only the field that uses it: the load goes on, the sprite stays null
// and the image is drawn without one.
TEST_F(SceneFileTest, AMissingSpriteIsLoggedWithTheObjectAndTheScreenStillLoads) {
    GameObject* root = LoadScene(R"({"name": "Root", "components": [{"type": "Engine.Canvas"}], "children": [
        {"name": "Logo", "components": [{"type": "Engine.UI.Image", "fields": {"sprite": "no_such_sprite"}}]}]})");
    ASSERT_NE(root, nullptr);
    // The line gives the type that was looked for, the name and the path of the object, which is
    // enough to find the place in the scene file.
    EXPECT_EQ(log.Count(LogType::Error, "no Engine.Sprite named 'no_such_sprite' for 'Root/Logo'"), 1u);
    auto* image = root->FindChild("Logo")->GetComponent<Image>();
    EXPECT_EQ(image->GetSprite(), nullptr);
    // The vertices below are made by this frame; four of them are a single quad, as Logo is the
    // only graphic in the scene.
    Frame();
    // Drawn as a plain white quad.
    EXPECT_EQ(root->GetComponent<Canvas>()->GetDrawList().vertices.size(), 4u);
}

// Two kinds of bad size. 1e39 is a good double but more than a float can hold, so the setter
// refuses it and the default of 100 x 100 stays. A negative size is finite and is kept as given;
// only its layout comes out empty.
TEST_F(SceneFileTest, BadSizesAreRefusedOrLaidOutEmptyWithTheObjectNamed) {
    GameObject* root = LoadScene(R"({"name": "Root", "components": [{"type": "Engine.Canvas"}], "children": [
        {"name": "Huge", "components": [{"type": "Engine.RectTransform", "fields": {"sizeDelta": [1e39, 10]}}]},
        {"name": "Negative", "components": [{"type": "Engine.RectTransform", "fields": {"sizeDelta": [-100, 10]}},
            {"type": "Engine.UI.Image"}]}]})");
    ASSERT_NE(root, nullptr);
    // Logged during the load, before any frame. The negative size is only noticed by the layout.
    EXPECT_EQ(log.Count(LogType::Error, "RectTransform 'Root/Huge': sizeDelta"), 1u);
    EXPECT_EQ(RectOf(root->FindChild("Huge"))->SizeDelta(), (Vector2{100, 100}));
    Frame();
    // A second frame, to show that the warning is given once and not in every pass.
    Frame();
    EXPECT_EQ(
        log.Count(LogType::Warning, "RectTransform 'Root/Negative': the size (-100.00, 10.00) is negative"),
        1u);
    EXPECT_EQ(RectOf(root->FindChild("Negative"))->GetRect().width, 0);
}

// These texts fail as a whole, unlike a bad value in a sound document: LoadSceneNow returns false
// and logs why. They are registered as complete scene texts with their list of objects.
TEST_F(SceneFileTest, ADocumentThatNoDoubleCanHoldOrTooDeepIsRefusedWithoutACrash) {
    SceneManager::RegisterSceneText("Overflow", R"({"objects": [{"name": "Root", "components": [
        {"type": "Engine.RectTransform", "fields": {"sizeDelta": [1e999, 10]}}]}]})");
    // 1e999 is beyond a double, so the parser refuses the text as invalid JSON before any field is
    // looked at. The 1e39 of the test above gets past the parser.
    EXPECT_FALSE(engine->LoadSceneNow("Overflow"));
    EXPECT_EQ(
        log.Count(LogType::Error, "Scene 'Overflow' couldn't be loaded: scene 'Overflow': invalid JSON"), 1u);
    std::string deep = R"({"objects": [)";
    // Each turn opens an object and an array, so 300 turns are 600 levels, over the limit of 512.
    // The loop after the leaf closes them all again: the text is well formed, and its depth is the
    // only thing wrong.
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
    // Nothing here is ever closed. The depth has to be found out while reading, since a parser
    // that called itself for each bracket would use up the stack long before the end of the text.
    std::string brackets(100000, '[');
    SceneManager::RegisterSceneText("Brackets", brackets);
    EXPECT_FALSE(engine->LoadSceneNow("Brackets"));
    // The log was not cleared in between, so this counts the line for "Deep" together with the one
    // for "Brackets".
    EXPECT_EQ(log.Count(LogType::Error, "nested deeper than 512 levels"), 2u);
}

// A value of the wrong shape refuses the scene, where an unknown asset or a number out of range
// costs only its field. The message gives the place as a path through the document, down to the
// element of an array.
TEST_F(SceneFileTest, MalformedStructuresAreRefusedWithTheirPlace) {
    struct Case {
        const char* fields;
        const char* place;
    };
    // In order: a field the structure does not have, too many values in an array, a value that is
    // neither an object nor an array, and an element of the wrong type. A boolean is not taken as
    // a number.
    const Case cases[] = {
        {R"({"sizeDelta": {"x": 1, "z": 2}})", "/fields/sizeDelta/z: unknown field 'z' of Engine.Vector2"},
        {R"({"sizeDelta": [1, 2, 3]})", "/fields/sizeDelta: Engine.Vector2 has 2 fields, got 3 values"},
        {R"({"sizeDelta": "wide"})", "/fields/sizeDelta: expected Engine.Vector2 as an object or an array"},
        {R"({"pivot": [true, 0]})", "/fields/pivot/0: expected float"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a count of 1 belongs to this case alone.
        log.Clear();
        // Registers under the same name each time; the new text takes the place of the last. The
        // fields are put between two pieces of text, and the second closes the component, the
        // object and the document around them.
        SceneManager::RegisterSceneText("Bad", std::string(R"({"objects": [{"name": "Root", "components": [
            {"type": "Engine.RectTransform", "fields": )") +
                                                   c.fields + "}]}]}");
        EXPECT_FALSE(engine->LoadSceneNow("Bad")) << c.fields;
        EXPECT_EQ(log.Count(LogType::Error, c.place), 1u) << c.fields;
    }
}

}  // namespace
}  // namespace UiTest
