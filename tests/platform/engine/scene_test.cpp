/*
 * Tests how JSON text becomes live objects, through scene loading and through object templates.
 * The fixture registers the component types and two scene texts, and records each SceneLoaded
 * event in a list. Loads go through LoadSceneNow for an immediate result or LoadScene for one tied
 * to the frame. Tests then check fields, references, wake-up order and which objects survive, and
 * also that refused input reports its place and changes nothing.
 */
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/object_template.h"
#include "platform/engine/scene_manager.h"
#include "recorder.h"
#include "support/engine_fixture.h"

using namespace Platform;
using EngineTests::Journal;
using EngineTests::Recorder;
using Strings = std::vector<std::string>;

namespace {

// Panel refers to Hidden and Side, which are both declared after it, so references can be resolved
// only once the objects exist.
const char* kMenuScene = R"({
  "name": "Menu",
  "objects": [
    {"name": "UIRoot", "children": [
      {"name": "Layers", "children": [
        {"name": "Panel", "components": [
          {"type": "EngineTests.Recorder", "fields": {
            "count": 7, "speed": 0.25, "label": "奖金", "flag": true, "mood": "Busy",
            "target": {"ref": "UIRoot/Layers/Hidden"}, "peer": {"ref": "Side"}, "numbers": [1, 2, 3]}}
        ]},
        {"name": "Hidden", "active": false}
      ]}
    ]},
    {"name": "Side", "components": [{"type": "EngineTests.Recorder", "enabled": false}]}
  ]
})";

class SceneTest : public TestSupport::EngineTest {
  protected:
    SceneTest() {
        // Has to come before any load that names these component types, since scene text finds
        // them by their registered name.
        EngineTests::RegisterTestTypes();
        Journal().clear();
        SceneManager::RegisterSceneText("Menu", kMenuScene);
        SceneManager::RegisterSceneText("Empty", R"({"objects": []})");
        loaded = SceneManager::SceneLoaded().Add(
            [this](Scene* s, LoadSceneMode m) { loads.emplace_back(s->Name(), m); });
    }
    // The handler captures this and the event is reached through a static function, so the handler
    // must not outlive the fixture.
    ~SceneTest() override { SceneManager::SceneLoaded().Remove(loaded); }

    // Loads a scene text under a throw-away name and returns the error logged, if any.
    std::string LoadError(const std::string& text) {
        SceneManager::RegisterSceneText("Bad", text);
        // Cleared so that the first error read below belongs to this load.
        log.Clear();
        // Expects the load to fail, so this helper suits refused scenes only.
        EXPECT_FALSE(engine->LoadSceneNow("Bad"));
        const auto errors = log.Messages(LogType::Error);
        return errors.empty() ? "" : errors.front();
    }

    std::vector<std::pair<std::string, LoadSceneMode>> loads;
    EventHandle loaded = 0;
};

TEST_F(SceneTest, SceneFileSetsFieldsAndResolvesReferences) {
    ASSERT_TRUE(engine->LoadSceneNow("Menu"));
    GameObject* panel = GameObject::Find("UIRoot/Layers/Panel");
    ASSERT_NE(panel, nullptr);
    auto* r = panel->GetComponent<Recorder>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->count, 7);
    EXPECT_FLOAT_EQ(r->speed, 0.25f);
    EXPECT_EQ(r->label, "奖金");
    EXPECT_TRUE(r->flag);
    EXPECT_EQ(r->mood, EngineTests::Mood::Busy);
    // Hidden is inactive and a global Find would not return it, so the test goes through the
    // scene's root and a relative lookup.
    EXPECT_EQ(r->target.Get(), panel->GetScene()->RootObjects()[0]->FindChild("Layers/Hidden"));
    // The same kind of path gives an object for target but a component for peer, following the
    // declared type of the field.
    EXPECT_EQ(r->peer.Get(), GameObject::Find("Side")->GetComponent<Recorder>());
    EXPECT_FALSE(r->peer->Enabled());
    EXPECT_EQ(r->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Menu");
    EXPECT_EQ(loads, (std::vector<std::pair<std::string, LoadSceneMode>>{{"Menu", LoadSceneMode::Single}}));
    // Both recorders woke; the disabled one did not get OnEnable.
    EXPECT_EQ(Journal(), (Strings{"Panel.Awake", "Panel.OnEnable", "Side.Awake"}));
}

TEST_F(SceneTest, SingleLoadReplacesScenesButKeepsPersistentObjects) {
    GameObject* kept = GameObject::Create("Kept");
    kept->AddComponent<Recorder>();
    GameObject* child = GameObject::Create("KeptChild");
    child->SetParent(kept);
    Object::DontDestroyOnLoad(child);  // keeps the whole root
    GameObject::Create("Dropped")->AddComponent<Recorder>();
    Journal().clear();

    ASSERT_TRUE(engine->LoadSceneNow("Menu"));
    EXPECT_EQ(GameObject::Find("Dropped"), nullptr);
    EXPECT_EQ(GameObject::Find("Kept/KeptChild"), child);
    EXPECT_TRUE(kept->GetScene()->IsPersistentScene());
    // Dropped is disabled before anything in the new scene wakes, and Kept gets no message ahead
    // of it.
    EXPECT_EQ(Journal().front(), "Dropped.OnDisable");

    ASSERT_TRUE(engine->LoadSceneNow("Empty", LoadSceneMode::Additive));
    // Counts Menu and Empty; the persistent scene that holds Kept is not included.
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Menu");  // additive does not change the active scene
    EXPECT_NE(GameObject::Find("UIRoot/Layers/Panel"), nullptr);

    // A Single load removes both loaded scenes, the additive one as well, but not the persistent
    // objects.
    ASSERT_TRUE(engine->LoadSceneNow("Empty"));
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(GameObject::Find("UIRoot"), nullptr);
    EXPECT_EQ(GameObject::Find("Kept"), kept);
    EXPECT_EQ(loads.size(), 3u);
    EXPECT_EQ(loads[1].second, LoadSceneMode::Additive);
}

TEST_F(SceneTest, LoadAskedForDuringAFrameHappensAtItsEnd) {
    GameObject::Create("Old")->AddComponent<Recorder>();
    Frame();
    Journal().clear();
    // Only records the request; LoadSceneNow would have replaced the scene within the call.
    SceneManager::LoadScene("Menu");
    EXPECT_NE(GameObject::Find("Old"), nullptr);  // between frames: waits for the next frame's start
    Frame();
    EXPECT_EQ(GameObject::Find("Old"), nullptr);
    EXPECT_EQ(Journal().front(), "Old.OnDisable");
    // Panel comes last because the other recorder, on Side, is disabled and gets no LateUpdate.
    EXPECT_EQ(Journal().back(), "Panel.LateUpdate");  // the new scene ran its first frame
}

TEST_F(SceneTest, SceneFilesAreReadFromThePackage) {
    // Not registered as text, so the name is looked up as Scenes/Disk.json in the package. The
    // file has no "name", and the scene takes the requested one.
    TestSupport::WriteFile(dir / "package/Scenes/Disk.json", R"({"objects": [{"name": "FromDisk"}]})");
    ASSERT_TRUE(engine->LoadSceneNow("Disk"));
    EXPECT_NE(GameObject::Find("FromDisk"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Disk");

    EXPECT_FALSE(engine->LoadSceneNow("Missing"));
    EXPECT_EQ(log.Count(LogType::Error, "Missing.json not found"), 1u);
    // Names with a separator, the parent directory and the empty name are refused. The first would
    // lead back to the existing Disk.json, so its refusal comes from the name and not from a
    // missing file.
    for (const char* hostile : {"../Scenes/Disk", "..", "a/b", "a\\b", ""}) {
        EXPECT_FALSE(engine->LoadSceneNow(hostile)) << hostile;
    }
    EXPECT_EQ(log.Count(LogType::Error, "a scene name is a plain name"), 5u);
    EXPECT_NE(GameObject::Find("FromDisk"), nullptr);  // the loaded scene stays
}

TEST_F(SceneTest, BadSceneIsRefusedWithItsPlaceAndLeavesNothingBehind) {
    ASSERT_TRUE(engine->LoadSceneNow("Menu"));
    Journal().clear();
    // The two recorders of Menu stay alive throughout, so the later comparison is with this number
    // and not with zero.
    const int alive = Recorder::Alive();
    struct Case {
        const char* text;
        // A part of the expected message, not the whole of it.
        const char* error;
    };
    // Places are written as paths with zero-based indexes, so /objects/0/name is the name of the
    // first object. For an int field, 1e12 is refused as a non-integer number, while 9999999999 is
    // an integer but above the 32-bit maximum of 2147483647.
    const Case cases[] = {
        {R"({"objects": [ {"name": "A"}, )", "scene 'Bad': invalid JSON at byte"},
        {R"([1, 2])", "scene 'Bad': /: a scene must be a JSON object"},
        {R"({"objects": {}})", "/objects: a scene needs an array of objects"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "/objects/0/colour: unknown key 'colour'"},
        {R"({"objects": [{"active": true}]})", "/objects/0/name: an object needs a text name"},
        {R"({"objects": [{"name": "A", "components": [{"type": "No.Such"}]}]})",
         "/objects/0/components/0/type: unknown component type 'No.Such'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Engine.MonoBehaviour"}]}]})",
         "unknown component type 'Engine.MonoBehaviour'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "EngineTests.Recorder", "fields": {"nope": 1}}]}]})",
         "/objects/0/components/0/fields/nope: unknown field 'nope' of EngineTests.Recorder"},
        {R"({"objects": [{"name": "A", "components": [{"type": "EngineTests.Recorder", "fields": {"count": "x"}}]}]})",
         "/objects/0/components/0/fields/count: expected integer, got string"},
        {R"({"objects": [{"name": "A", "components": [{"type": "EngineTests.Recorder", "fields": {"count": 1e12}}]}]})",
         "fields/count: expected integer, got number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "EngineTests.Recorder", "fields": {"count": 9999999999}}]}]})",
         "fields/count: integer 9999999999 is out of range"},
        {R"({"objects": [{"name": "A", "components": [{"type": "EngineTests.Recorder", "fields": {"mood": "Angry"}}]}]})",
         "fields/mood: not a value of EngineTests.Mood"},
        {R"({"objects": [{"name": "A", "components": [{"type": "EngineTests.Recorder", "fields": {"numbers": [1, "2"]}}]}]})",
         "fields/numbers/1: expected integer, got string"},
        {R"({"objects": [{"name": "A", "components": [{"type": "EngineTests.Recorder", "fields": {"target": {"ref": "A/Nope"}}}]}]})",
         "fields/target: no object at path 'A/Nope'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "EngineTests.Recorder", "fields": {"peer": {"ref": "B"}}}]}, {"name": "B"}]})",
         "fields/peer: no EngineTests.Recorder on 'B'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "EngineTests.Recorder", "fields": {"target": "A"}}]}]})",
         "fields/target: expected null or {\"ref\": \"path\"}"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "children": [{"name": 3}]}]}]})",
         "/objects/0/children/0/children/0/name: an object needs a text name"},
    };
    for (const Case& c : cases) {
        const std::string error = LoadError(c.text);
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error << "\nwanted: " << c.error;
        // The logged text holds both the detailed reason and this general line naming the scene.
        EXPECT_NE(error.find("Scene 'Bad' couldn't be loaded"), std::string::npos);
    }
    EXPECT_TRUE(Journal().empty());       // nothing of a refused scene woke
    EXPECT_EQ(Recorder::Alive(), alive);  // nor was anything of it kept
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Menu");
    EXPECT_NE(GameObject::Find("UIRoot/Layers/Panel"), nullptr);
    // Only the initial Menu load raised SceneLoaded; the refused ones did not.
    EXPECT_EQ(loads.size(), 1u);
}

TEST_F(SceneTest, TemplateCopiesGoUnderTheirParentWithTheirOwnReferences) {
    std::string error;
    // Paths in a template start at its own root, hence "Coin/Shine" and not a path through the
    // future parent.
    const auto tpl = ObjectTemplate::Parse(R"({"name": "Coin", "components": [
        {"type": "EngineTests.Recorder", "fields": {"target": {"ref": "Coin/Shine"}, "count": 2}}],
        "children": [{"name": "Shine"}]})",
                                           "coin.prefab", &error);
    ASSERT_TRUE(tpl) << error;
    GameObject* parent = GameObject::Create("Tray");
    GameObject* first = Instantiate(*tpl, parent);
    GameObject* second = Instantiate(*tpl, parent);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(parent->Children().size(), 2u);
    EXPECT_EQ(first->Parent(), parent);
    // Both copies share the name Coin under the same parent, yet each reference leads to the Shine
    // of its own copy.
    EXPECT_EQ(first->GetComponent<Recorder>()->target.Get(), first->FindChild("Shine"));
    EXPECT_EQ(second->GetComponent<Recorder>()->target.Get(), second->FindChild("Shine"));
    // Each copy wakes inside its Instantiate call, so the first is finished before the second
    // begins.
    EXPECT_EQ(Journal(), (Strings{"Coin.Awake", "Coin.OnEnable", "Coin.Awake", "Coin.OnEnable"}));

    const auto bad =
        ObjectTemplate::Parse(R"({"name": "Bad", "components": [{"type": "Nope"}]})", "bad.prefab");
    ASSERT_TRUE(bad);
    EXPECT_EQ(Instantiate(*bad, parent, &error), nullptr);
    // The place starts at /components, without /objects/0, because a template is a single object.
    EXPECT_EQ(error, "bad.prefab: /components/0/type: unknown component type 'Nope'");
    // The failed copy was not left under the parent, which still has just the two coins.
    EXPECT_EQ(parent->Children().size(), 2u);
    // The text is valid JSON, but its root is an array, which Parse itself refuses.
    EXPECT_FALSE(ObjectTemplate::Parse("[]", "list.prefab", &error));
    EXPECT_EQ(error, "list.prefab: a template must be a JSON object");
}

}  // namespace
