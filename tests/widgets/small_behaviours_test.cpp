// The small behaviours: a spinning object in either space, a pair of objects following a toggle, an
// invisible pointer target, and every behaviour in its scene-file form.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/effects/effects_types.h"
#include "platform/engine/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/input_source.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_fixture.h"
#include "platform/ui/ui_system.h"
#include "widgets/behaviours/action_collision_trigger.h"
#include "widgets/behaviours/action_trigger_trigger.h"
#include "widgets/behaviours/autorotate.h"
#include "widgets/behaviours/no_draw_graphic.h"
#include "widgets/behaviours/ripple_effect.h"
#include "widgets/behaviours/simple_ripple_effect_controller.h"
#include "widgets/behaviours/toggle_state_sync.h"
#include "widgets/widget_types.h"

namespace SmallBehavioursTests {
namespace {

using namespace Platform;
using namespace Platform::UI;

class SmallBehavioursTest : public UiTest::UiFixture {
  protected:
    // Registration comes before every test body, so that the scene texts further down can name
    // these components by their type strings.
    SmallBehavioursTest() {
        Effects::RegisterEffectsTypes();  // the camera
        Framework::Widgets::RegisterWidgetTypes();
    }
    // Advances the engine by fixed steps of 1/120 second, so the simulated time does not depend on
    // the machine: Steps(120) is one second and Steps(10) a twelfth of one.
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine->Step(1.0 / 120.0);
        }
    }
};

// A quarter turn a second about the object's own z axis, whether the local or the world rotation is
// turned, under a tilted parent.
TEST_F(SmallBehavioursTest, AutorotateTurnsAboutTheObjectsOwnAxes) {
    for (const bool local : {true, false}) {
        SCOPED_TRACE(local);
        GameObject* parent = GameObject::Create("Parent");
        // The tilt makes the local and the world rotation of the child differ, so a turn applied
        // in the wrong space would miss the expected result.
        parent->GetTransform()->SetRotation(Quaternion::Euler(30, 0, 0));
        GameObject* go = GameObject::Create("Spinner");
        go->SetParent(parent);
        go->GetTransform()->SetLocalRotation(Quaternion::Euler(0, 45, 0));
        // The world rotation is taken before the component is added; both expectations below are
        // measured from it.
        const Quaternion start = go->GetTransform()->Rotation();
        auto* spin = go->AddComponent<Autorotate>();
        EXPECT_EQ(spin->Trans(), go->GetTransform());
        spin->rotationSpeed = {0, 0, 90};
        spin->localSpace = local;
        Steps(120);
        // Multiplying on the right turns about the object's own axes, while on the left it would
        // turn about the world's. The angle is 120 steps of 1/120 second at 90 degrees a second,
        // which makes 90 degrees.
        const Quaternion expected = start * Quaternion::Euler(0, 0, 90);
        // The tolerance leaves room for the rounding that gathers over 120 small turns.
        EXPECT_LT(Quaternion::Angle(go->GetTransform()->Rotation(), expected), 0.05f);
        // The own z axis stays put while the others turn.
        const Vector3 axis = go->GetTransform()->Rotation() * Vector3{0, 0, 1};
        const Vector3 before = start * Vector3{0, 0, 1};
        EXPECT_LT(Vector3::Distance(axis, before), 1e-3f);
        Object::Destroy(parent);
    }
}

TEST_F(SmallBehavioursTest, AutorotateWithASpeedThatIsNoNumberLeavesTheObject) {
    GameObject* go = GameObject::Create("Spinner");
    auto* spin = go->AddComponent<Autorotate>();
    // One component that is no number must stop the whole turn, the valid 90 about z included.
    // That part alone would have turned the object by 7.5 degrees in ten steps.
    spin->rotationSpeed = {std::numeric_limits<float>::quiet_NaN(), 0, 90};
    Steps(10);
    // A comparison with NaN is false, so this also fails if the angle itself comes out as NaN.
    EXPECT_LT(Quaternion::Angle(go->GetTransform()->Rotation(), Quaternion::Identity()), 1e-4f);
}

TEST_F(SmallBehavioursTest, ToggleStateSyncShowsTheObjectOfTheToggleWhileEnabled) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = Child(canvas->GetGameObject(), "Tab", {100, 40});
    auto* toggle = go->AddComponent<Toggle>();
    // The toggle is on before the sync exists, so the first state can only come from reading the
    // toggle and not from a change event.
    toggle->SetIsOnWithoutNotify(true);
    GameObject* focus = Child(go, "Focus", {10, 10});
    GameObject* unfocus = Child(go, "Unfocus", {10, 10});
    // While the object is inactive the new component is not enabled yet, which gives the test time
    // to set both references before the sync first applies the toggle's value.
    go->SetActive(false);
    auto* sync = go->AddComponent<UIPipeline::ToggleStateSync>();
    sync->focus = focus;
    sync->unfocus = unfocus;
    go->SetActive(true);  // applies the value the toggle has
    EXPECT_TRUE(focus->ActiveSelf());
    EXPECT_FALSE(unfocus->ActiveSelf());
    // Unlike the silent setter above, this one notifies, and the pair must swap without a frame
    // being run.
    toggle->SetIsOn(false);
    EXPECT_FALSE(focus->ActiveSelf());
    EXPECT_TRUE(unfocus->ActiveSelf());
    sync->SetEnabled(false);
    // The change happens while the sync is disabled, so the pair keeps the look of the off state.
    toggle->SetIsOn(true);
    EXPECT_TRUE(unfocus->ActiveSelf());  // no longer followed
    // Enabling reads the toggle again, which catches up with the change missed in between.
    sync->SetEnabled(true);
    EXPECT_TRUE(focus->ActiveSelf());
    sync->unfocus = nullptr;  // only what is set is shown or hidden
    toggle->SetIsOn(false);
    EXPECT_FALSE(focus->ActiveSelf());
    // The toggle is gone at once, so the disable that follows has to cope with a toggle it can no
    // longer reach, and must do so without logging an error.
    Object::DestroyImmediate(toggle);
    sync->SetEnabled(false);  // the toggle went first
    EXPECT_TRUE(log.Messages(LogType::Error).empty());
}

TEST_F(SmallBehavioursTest, ToggleStateSyncWithoutAToggleDoesNothing) {
    GameObject* go = GameObject::Create("Plain");
    GameObject* focus = GameObject::Create("Focus");
    GameObject* unfocus = GameObject::Create("Unfocus");
    go->SetActive(false);
    auto* sync = go->AddComponent<UIPipeline::ToggleStateSync>();
    sync->focus = focus;
    sync->unfocus = unfocus;
    go->SetActive(true);
    Steps(2);
    sync->SetEnabled(false);
    // Both objects started active. Applying either toggle state would have hidden one of them, so
    // two active objects show that neither was touched.
    EXPECT_TRUE(focus->ActiveSelf());
    EXPECT_TRUE(unfocus->ActiveSelf());
}

TEST_F(SmallBehavioursTest, NoDrawGraphicDrawsNothingButTakesTheTap) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = Child(canvas->GetGameObject(), "HitArea", {200, 100});
    auto* graphic = go->AddComponent<UIPipeline::NoDrawGraphic>();
    // An opaque colour, so that the empty mesh below cannot be put down to a transparent one.
    graphic->SetColor({1, 0, 0, 1});
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->OnClick().Add([&clicks] { ++clicks; });
    // The frame runs layout and mesh building first; without it the mesh could be empty merely
    // because nothing had been built yet.
    Frame();
    EXPECT_TRUE(graphic->MeshVertices().empty());
    // The canvas holds nothing but this object, so the sum over all draw lists has to be zero and
    // not just the graphic's own share.
    size_t vertices = 0;
    for (const DrawList* list : UiSystem::DrawLists()) {
        vertices += list->vertices.size();
    }
    EXPECT_EQ(vertices, 0u);
    // Press and release are both given before the frame, and the click is counted once that frame
    // has run. The button has no other graphic on its object to take the pointer.
    InputSource::PointerDown({400, 300});
    InputSource::PointerUp({400, 300});
    Frame();
    EXPECT_EQ(clicks, 1);
    InputSource::PointerDown({100, 100});  // outside its rectangle
    InputSource::PointerUp({100, 100});
    Frame();
    EXPECT_EQ(clicks, 1);
}

// The two ripple components deliberately differ in form: one has field names in lower case and its
// colour as a list, the other has capitalised names and its colour as an object with r, g, b and
// a. References are written as paths that start at the root's name.
constexpr const char* kScreen = R"({"name": "Root", "components": [{"type": "Engine.Canvas"},
    {"type": "Engine.UI.GraphicRaycaster"}],
  "children": [
    {"name": "Camera", "components": [{"type": "Engine.Camera"},
        {"type": "RippleEffect", "fields": {"refractionStrength": 0.3, "reflectionColor": [1, 0.5, 0.25, 1],
            "reflectionStrength": 0.2, "waveSpeed": 2, "dropInterval": 0, "RipplePoint": [0.25, 0.75],
            "waveform": [[0, 0.5], [0.5, 1], [1, 0.5]]}},
        {"type": "SimpleRippleEffectController", "fields": {"RefractionStrength": 0.1,
            "ReflectionColor": {"r": 0, "g": 1, "b": 0, "a": 1}, "ReflectionStrength": 0.3, "WaveSpeed": 3,
            "DropInterval": 2, "RipplePoint": [0.1, 0.2], "Waveform": [[0, 0.5], [1, 0.5]]}}]},
    {"name": "Spinner", "components": [{"type": "Autorotate", "fields": {"rotationSpeed": [0, 0, 90],
        "localSpace": true}}]},
    {"name": "Tab", "components": [{"type": "Engine.RectTransform"}, {"type": "Engine.UI.Toggle"},
        {"type": "UIPipeline.ToggleStateSync", "fields": {"focus": {"ref": "Root/Tab/On"},
            "unfocus": {"ref": "Root/Tab/Off"}}}],
      "children": [{"name": "On", "components": [{"type": "Engine.RectTransform"}]},
                   {"name": "Off", "components": [{"type": "Engine.RectTransform"}]}]},
    {"name": "Hit", "components": [{"type": "Engine.RectTransform"}, {"type": "UIPipeline.NoDrawGraphic"}]},
    {"name": "Gate", "components": [{"type": "ActionCollisionTrigger"}, {"type": "ActionTriggerTrigger"}]}]})";

TEST_F(SmallBehavioursTest, EveryBehaviourLoadsFromASceneFileWithItsFields) {
    GameObject* root = LoadScene(kScreen);
    ASSERT_NE(root, nullptr) << testing::PrintToString(log.Messages(LogType::Error));
    // One step lets the components run their first update, so errors raised there are caught as
    // well as those from loading.
    Steps(1);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(log.Messages(LogType::Error).empty()) << log.Messages(LogType::Error).front();
    GameObject* cameraObject = root->FindChild("Camera");
    auto* ripple = cameraObject->GetComponent<RippleEffect>();
    ASSERT_NE(ripple, nullptr);
    EXPECT_FLOAT_EQ(ripple->refractionStrength, 0.3f);
    EXPECT_FLOAT_EQ(ripple->reflectionColor.b, 0.25f);
    EXPECT_FLOAT_EQ(ripple->waveSpeed, 2);
    EXPECT_FLOAT_EQ(ripple->RipplePoint.y, 0.75f);
    ASSERT_EQ(ripple->Waveform().size(), 3u);
    // The waveform's middle key is [0.5, 1], so its peak of 1 must appear in the alpha of the
    // texture at column 1024.
    EXPECT_NEAR(ripple->GradientTexture()->GetPixel(1024, 0).a, 1.0f, 0.01f);  // baked from the stored keys
    // The scene text says nothing about the enabled state, yet the effect is expected to be off
    // after the first step.
    EXPECT_FALSE(ripple->Enabled());
    // The material must exist and be filled in even though the effect is disabled.
    EXPECT_FLOAT_EQ(ripple->GetMaterial()->GetVector("_Params1").z, 0.5f);
    auto* simple = cameraObject->GetComponent<SimpleRippleEffectController>();
    ASSERT_NE(simple, nullptr);
    // Green is 1 in the object form of the colour, so this checks that the form with named
    // channels is read too.
    EXPECT_FLOAT_EQ(simple->ReflectionColor.g, 1);
    EXPECT_FLOAT_EQ(simple->DropInterval, 2);
    EXPECT_FLOAT_EQ(simple->RipplePoint.x, 0.1f);
    EXPECT_EQ(simple->GetWaveform().size(), 2u);
    auto* spin = root->FindChild("Spinner")->GetComponent<Autorotate>();
    EXPECT_FLOAT_EQ(spin->rotationSpeed.z, 90);
    EXPECT_TRUE(spin->localSpace);
    GameObject* tab = root->FindChild("Tab");
    auto* sync = tab->GetComponent<UIPipeline::ToggleStateSync>();
    // The path in the scene text must resolve to the very child object, not to a copy or to
    // another object of that name.
    EXPECT_EQ(sync->focus.Get(), tab->FindChild("On"));
    EXPECT_FALSE(tab->FindChild("On")->ActiveSelf());  // the toggle is off
    EXPECT_TRUE(tab->FindChild("Off")->ActiveSelf());
    EXPECT_NE(root->FindChild("Hit")->GetComponent<UIPipeline::NoDrawGraphic>(), nullptr);
    GameObject* gate = root->FindChild("Gate");
    // Get must return the component that the scene text already placed on the object.
    EXPECT_EQ(ActionCollisionTrigger::Get(gate), gate->GetComponent<ActionCollisionTrigger>());
    EXPECT_NE(ActionTriggerTrigger::Get(gate), nullptr);
    // The three are the object's transform and the two triggers from the scene text. A Get that
    // added a second trigger would raise the count.
    EXPECT_EQ(gate->Components().size(), 3u);  // found, not added again
}

TEST_F(SmallBehavioursTest, ABadStoredValueIsRefusedWithItsPlace) {
    // Each entry breaks a field in its own way: a text where a list of keys belongs, a key whose
    // value is a text, and a vector with five numbers.
    for (const char* fields : {R"({"waveform": "wavy"})", R"({"waveform": [[0, "high"]]})",
                               R"({"RipplePoint": [0.5, 0.5, 1, 2, 3]})"}) {
        SCOPED_TRACE(fields);
        SceneManager::RegisterSceneText("Bad", std::string(R"({"objects": [{"name": "Root", "components": [
            {"type": "RippleEffect", "fields": )") +
                                                   fields + "}]}]}");
        // One bad field is enough to make the whole load fail.
        EXPECT_FALSE(engine->LoadSceneNow("Bad"));
        // Exactly one error is expected, and it must carry the path to the field within the scene
        // text.
        EXPECT_EQ(log.Count(LogType::Error, "/fields/"), 1u);
        // The log is emptied so that the next pass counts its own errors from zero.
        log.Clear();
    }
}

}  // namespace
}  // namespace SmallBehavioursTests
