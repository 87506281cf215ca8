// The engine facilities as scripts reach them: every call goes through the type descriptions with dynamic
// values, as the script binding makes it.
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "described_calls.h"
#include "platform/engine/application.h"
#include "platform/engine/engine_script_types.h"
#include "platform/engine/game_object.h"
#include "platform/engine/game_object_map.h"
#include "platform/engine/int_list.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/screen_metrics.h"
#include "platform/engine/string_builder.h"
#include "platform/engine/time.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/rect.h"
#include "platform/math/vector3.h"
#include "platform/settings/player_prefs.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

using namespace Platform;
using namespace EngineTests;

namespace {

// Searches the list for an exact full name. A name that isn't listed throws with that name in the
// message, so a misspelling shows up here and not as a null pointer later on.
const TypeInfo& Described(std::string_view fullName) {
    for (const TypeInfo* type : EngineScriptTypes()) {
        if (type->fullName == fullName) {
            return *type;
        }
    }
    throw std::logic_error("not described: " + std::string(fullName));
}

// Wraps the items in the shared list form that a Value can hold. The integer list test passes one
// to a constructor as the initial contents.
std::shared_ptr<ValueList> List(std::vector<Value> items) {
    auto list = std::make_shared<ValueList>();
    list->items = std::move(items);
    return list;
}

// The table below is a required subset: a further described type passes, but a missing name, a
// wrong flag or a name listed twice fails.
TEST(EngineScriptTypesTest, ListsEachFacilityOnceUnderItsFullName) {
    std::set<std::string> names;
    for (const TypeInfo* type : EngineScriptTypes()) {
        ASSERT_NE(type, nullptr);
        // `insert` reports false in `second` when the name is already in the set, which is how a
        // duplicate is noticed.
        EXPECT_TRUE(names.insert(type->fullName).second) << "listed twice: " << type->fullName;
    }
    const struct {
        const char* name;
        bool isStruct;
        bool isStatic;
        bool isEnum;
    } expected[] = {
        {"Engine.Vector2", true, false, false},
        {"Engine.Vector3", true, false, false},
        {"Engine.Vector4", true, false, false},
        {"Engine.Quaternion", true, false, false},
        {"Engine.Color", true, false, false},
        {"Engine.Color32", true, false, false},
        {"Engine.Rect", true, false, false},
        {"Engine.Bounds", true, false, false},
        {"Engine.Time", false, true, false},
        {"Engine.Application", false, true, false},
        {"Engine.Screen", false, true, false},
        {"Engine.PlayerPrefs", false, true, false},
        {"Engine.Debug", false, true, false},
        {"Engine.SceneManager", false, true, false},
        {"Engine.SleepTimeout", false, true, false},
        {"Engine.RuntimePlatform", false, false, true},
        {"Engine.LoadSceneMode", false, false, true},
        {"Engine.ScreenOrientation", false, false, true},
        {"Engine.GameObject", false, false, false},
        {"Engine.UI.Text", false, false, false},
        {"Engine.Networking.WebRequest", false, false, false},
        {"Engine.Networking.WebRequest.Result", false, false, true},
        {"System.Text.StringBuilder", false, false, false},
        {"System.Collections.Generic.List`1[System.Int32]", false, false, false},
        {"System.Collections.Generic.Dictionary`2[System.String,Engine.GameObject]", false, false, false},
    };
    for (const auto& e : expected) {
        // Stops the test for a missing name, because Described on the next line would throw for
        // it.
        ASSERT_TRUE(names.contains(e.name)) << e.name;
        const TypeInfo& type = Described(e.name);
        EXPECT_EQ(type.isStruct, e.isStruct) << e.name;
        EXPECT_EQ(type.isStaticClass, e.isStatic) << e.name;
        EXPECT_EQ(type.isEnum, e.isEnum) << e.name;
        // Structures are handled as copies, so each needs a size to allocate and a function that
        // copies into that space. Classes and enumerations aren't held to this.
        if (e.isStruct) {
            EXPECT_GT(type.structSize, 0u) << e.name;
            EXPECT_NE(type.copyInto, nullptr) << e.name;
        }
    }
    // A nested type counts the enclosing type as part of its namespace: everything before the last
    // dot, not just "Engine.Networking".
    EXPECT_EQ(Described("Engine.Networking.WebRequest.Result").Namespace(), "Engine.Networking.WebRequest");
}

TEST(EngineScriptTypesTest, TheOneStringCallbackIsListedAsAnActionOfString) {
    const auto callables = EngineScriptCallables();
    ASSERT_EQ(callables.size(), 1u);
    // The name uses the .NET form for generics: a backtick with the number of type parameters,
    // then the arguments in brackets.
    EXPECT_EQ(callables[0]->fullName, "System.Action`1[System.String]");
    ASSERT_EQ(callables[0]->params.size(), 1u);
    EXPECT_EQ(callables[0]->params[0].kind, FieldKind::String);
    // A null result type stands for a callback that returns nothing.
    EXPECT_EQ(callables[0]->result, nullptr);
    // A host function handed over as that type takes exactly one text.
    std::string got;
    // Boxing a std::function yields a Value holding a shared Callable. The lambda writes to `got`
    // by reference, so the callable must not be invoked after this test's scope ends.
    const Value callable = Box(std::function<void(std::string)>([&](std::string s) { got = std::move(s); }));
    const Value args[] = {std::string("签到")};
    std::get<std::shared_ptr<Callable>>(callable)->Invoke(args);
    EXPECT_EQ(got, "签到");
    // With no arguments the call is refused; the missing text isn't replaced by an empty one.
    EXPECT_THROW(std::get<std::shared_ptr<Callable>>(callable)->Invoke({}), System::ArgumentException);
}

TEST(EngineScriptTypesTest, VectorsConstructCombineAndCopy) {
    const TypeInfo& vector3 = Described("Engine.Vector3");
    // Two arguments leave z at 0, as the next line checks.
    const Value a = Construct(vector3, {1.0, 2.0});
    EXPECT_EQ(Unbox<Vector3>(a), (Vector3{1, 2, 0}));
    // Integers and floating-point numbers may be mixed: the integer 4 is accepted for a float
    // component.
    const Value b = Construct(vector3, {int64_t{4}, 5.5, -1.0});
    EXPECT_EQ(Unbox<Vector3>(CallStatic(vector3, "op_Addition", {a, b})), (Vector3{5, 7.5f, -1}));
    // The scalar may stand on either side. Both calls use the same operator name, so the overload
    // is chosen by the kinds of the arguments: (1, 2, 0) gives (2, 4, 0) here and (3, 6, 0) below.
    EXPECT_EQ(Unbox<Vector3>(CallStatic(vector3, "op_Multiply", {a, 2.0})), (Vector3{2, 4, 0}));
    EXPECT_EQ(Unbox<Vector3>(CallStatic(vector3, "op_Multiply", {3.0, a})), (Vector3{3, 6, 0}));
    // The operand order matters: right cross up is (0, 0, 1), while the swapped order would give
    // (0, 0, -1).
    EXPECT_EQ(
        Unbox<Vector3>(CallStatic(vector3, "Cross", {GetStatic(vector3, "right"), GetStatic(vector3, "up")})),
        (Vector3{0, 0, 1}));
    EXPECT_EQ(Unbox<bool>(CallStatic(vector3, "op_Equality", {a, Construct(vector3, {1.0, 2.0, 0.0})})),
              true);
    // `b` is (4, 5.5, -1), so the squares add up to 47.25 and the length is about 6.874.
    EXPECT_NEAR(Unbox<double>(GetMember(b, "magnitude")), std::sqrt(16 + 30.25 + 1), 1e-5);

    // Methods and field writes change the copy they were called on, and nothing else.
    const Value zero = GetStatic(vector3, "zero");
    SetMember(zero, "x", 3.0);
    SetMember(zero, "z", 4.0);
    // Reading the static again must still give (0, 0, 0); a shared object behind "zero" would now
    // show the 3 and the 4.
    EXPECT_EQ(Unbox<Vector3>(GetStatic(vector3, "zero")), Vector3{});
    // The copy is (3, 0, 4) with length 5, so it becomes (0.6, 0, 0.8). Seeing that in `zero`
    // afterwards shows that the method ran on the held object and not on a temporary.
    CallMethod(zero, "Normalize", {});
    EXPECT_EQ(Unbox<Vector3>(zero), (Vector3{0.6f, 0, 0.8f}));
    EXPECT_EQ(Unbox<std::string>(CallMethod(zero, "ToString", {std::string("F1")})), "(0.6, 0.0, 0.8)");
    // The description's own text function takes the raw object pointer and prints two decimals,
    // whereas "F1" above asks for one.
    EXPECT_EQ(vector3.toString(std::get<HostRef>(zero).object.get()), "(0.60, 0.00, 0.80)");

    // The indexer reads and writes components and refuses positions that are none.
    SetIndex(zero, int64_t{1}, 9.0);
    EXPECT_EQ(Unbox<float>(GetIndex(zero, int64_t{1})), 9.0f);
    EXPECT_THROW(GetIndex(zero, int64_t{3}), System::ArgumentOutOfRangeException);
    EXPECT_THROW(SetIndex(zero, int64_t{-1}, 1.0), System::ArgumentOutOfRangeException);
    // The refused write changed nothing: y still has the 9 from the accepted write, and x and z
    // are as normalised.
    EXPECT_EQ(Unbox<Vector3>(zero), (Vector3{0.6f, 9, 0.8f}));
}

TEST(EngineScriptTypesTest, QuaternionsRotateVectorsThroughTheirOperator) {
    const TypeInfo& quaternion = Described("Engine.Quaternion");
    const TypeInfo& vector3 = Described("Engine.Vector3");
    const Value yaw = CallStatic(quaternion, "Euler", {0.0, 90.0, 0.0});
    // The second operand decides what multiplication means: a vector is rotated, a quaternion is
    // combined. A yaw of 90 degrees turns forward (0, 0, 1) into right (1, 0, 0).
    const Value turned = CallStatic(quaternion, "op_Multiply", {yaw, GetStatic(vector3, "forward")});
    EXPECT_EQ(Unbox<Vector3>(turned), (Vector3{1, 0, 0}));
    // Combining the yaw with itself adds the angles, 90 + 90 = 180 about y.
    const Value twice = CallStatic(quaternion, "op_Multiply", {yaw, yaw});
    EXPECT_EQ(Unbox<Vector3>(GetMember(twice, "eulerAngles")), (Vector3{0, 180, 0}));
    EXPECT_EQ(Unbox<Quaternion>(CallStatic(quaternion, "AngleAxis", {90.0, GetStatic(vector3, "up")})),
              Unbox<Quaternion>(yaw));
    // Only a direction is passed. Looking along right is the same turn as a yaw of 90 degrees from
    // forward.
    const Value look = CallStatic(quaternion, "LookRotation", {GetStatic(vector3, "right")});
    EXPECT_EQ(Unbox<Quaternion>(look), Unbox<Quaternion>(yaw));
    EXPECT_EQ(Unbox<Quaternion>(GetStatic(quaternion, "identity")), Quaternion{});
    // Writing the angles replaces the whole rotation: nothing of the earlier 180 degrees about y
    // is left, only the 90 about z.
    SetMember(twice, "eulerAngles", Box(Vector3{0, 0, 90}));
    EXPECT_EQ(Unbox<Quaternion>(twice), Quaternion::Euler(0, 0, 90));
}

TEST(EngineScriptTypesTest, ColorsAndRectanglesThroughTheirDescriptions) {
    const TypeInfo& color = Described("Engine.Color");
    // Three channels are enough; alpha then becomes 1, fully opaque.
    EXPECT_EQ(Unbox<Color>(Construct(color, {1.0, 0.5, 0.0})), (Color{1, 0.5f, 0, 1}));
    // The conversion operator is called by name like any static method. It scales float channels
    // to bytes, so red's 1.0 becomes 255.
    const Value bytes = CallStatic(Described("Engine.Color32"), "op_Implicit", {GetStatic(color, "red")});
    EXPECT_EQ(Unbox<std::string>(CallMethod(bytes, "ToString", {})), "RGBA(255, 0, 0, 255)");
    // A channel outside the byte range is refused rather than wrapped.
    EXPECT_THROW(Construct(Described("Engine.Color32"), {int64_t{256}, int64_t{0}, int64_t{0}, int64_t{0}}),
                 System::InvalidCastException);

    const TypeInfo& rect = Described("Engine.Rect");
    // The overload with two vectors takes position and size, not two corners, so the right edge
    // lies at 1 + 10 = 11.
    const Value r = Construct(rect, {Box(Vector2{1, 2}), Box(Vector2{10, 20})});
    EXPECT_EQ(Unbox<Rect>(r), (Rect{1, 2, 10, 20}));
    // Moving the left edge keeps the right one in place: x goes from 1 to 5 and the width shrinks
    // from 10 to 6, which leaves xMax at 11.
    SetMember(r, "xMin", 5.0);
    EXPECT_EQ(Unbox<float>(GetMember(r, "xMax")), 11.0f);
    // The Vector3 overload looks at x and y only, so a z of 100 doesn't matter. The point (6, 3)
    // lies within x from 5 to 11 and y from 2 to 22.
    EXPECT_TRUE(Unbox<bool>(CallMethod(r, "Contains", {Box(Vector3{6, 3, 100})})));
    // The far edge is exclusive: x = 11 equals xMax and counts as outside.
    EXPECT_FALSE(Unbox<bool>(CallMethod(r, "Contains", {Box(Vector2{11, 3})})));
}

// Runs each test with an engine from the base fixture. The screen size is static state that
// SetResolution changes, so it is reset on destruction; otherwise a later test could start with
// 1920 by 1080.
class EngineFacilitiesTest : public TestSupport::EngineTest {
  protected:
    ~EngineFacilitiesTest() override { ScreenMetrics::Reset(); }
};

TEST_F(EngineFacilitiesTest, TimeFollowsTheFramesAndRefusesABrokenScale) {
    const TypeInfo& time = Described("Engine.Time");
    Frame();
    Frame();
    EXPECT_EQ(Unbox<int64_t>(GetStatic(time, "frameCount")), Time::FrameCount());
    EXPECT_GE(Unbox<int64_t>(GetStatic(time, "frameCount")), 2);
    EXPECT_NEAR(Unbox<double>(GetStatic(time, "deltaTime")), 1.0 / 60, 1e-6);
    // Scaling affects only the scaled delta: after the next frame deltaTime is 0.5 / 60, about
    // 0.0083, while unscaledDeltaTime stays at 1 / 60, about 0.0167.
    SetStatic(time, "timeScale", 0.5);
    Frame();
    EXPECT_NEAR(Unbox<double>(GetStatic(time, "deltaTime")), 0.5 / 60, 1e-6);
    EXPECT_NEAR(Unbox<double>(GetStatic(time, "unscaledDeltaTime")), 1.0 / 60, 1e-6);
    // NaN needs its own case because every ordering comparison with it is false, so a check for
    // "less than zero" alone would let it through.
    for (double bad : {std::nan(""), -1.0, std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(SetStatic(time, "timeScale", bad), System::ArgumentOutOfRangeException) << bad;
    }
    // The refused writes must leave the last accepted scale in force.
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    // A step length of zero is refused, although a time scale of zero is a legal way to stop time.
    EXPECT_THROW(SetStatic(time, "fixedDeltaTime", 0.0), System::ArgumentOutOfRangeException);
}

TEST_F(EngineFacilitiesTest, ApplicationAndScreen) {
    const TypeInfo& application = Described("Engine.Application");
    // Enumeration values reach the caller as plain integers.
    EXPECT_EQ(Unbox<int64_t>(GetStatic(application, "platform")), 11);
    EXPECT_TRUE(Unbox<bool>(GetStatic(application, "isPlaying")));
    EXPECT_FALSE(Unbox<bool>(GetStatic(application, "isEditor")));
    EXPECT_EQ(Unbox<std::string>(GetStatic(application, "persistentDataPath")),
              Application::PersistentDataPath());
    SetStatic(application, "targetFrameRate", int64_t{60});
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    // An unacceptable number here fails as a conversion, with InvalidCastException, and not as a
    // range error like the resolution below.
    EXPECT_THROW(SetStatic(application, "backgroundLoadingPriority", int64_t{3}),
                 System::InvalidCastException);

    const TypeInfo& screen = Described("Engine.Screen");
    EXPECT_EQ(Unbox<int64_t>(GetStatic(screen, "width")), 1280);
    EXPECT_EQ(Unbox<int64_t>(GetStatic(screen, "height")), 720);
    // The new size can be read back at once, with no frame in between, and the safe area follows
    // it.
    CallStatic(screen, "SetResolution", {int64_t{1920}, int64_t{1080}});
    EXPECT_EQ(Unbox<int64_t>(GetStatic(screen, "width")), 1920);
    EXPECT_EQ(Unbox<Rect>(GetStatic(screen, "safeArea")), (Rect{0, 0, 1920, 1080}));
    EXPECT_THROW(CallStatic(screen, "SetResolution", {int64_t{0}, int64_t{600}}),
                 System::ArgumentOutOfRangeException);
    // The refused call is all or nothing: the valid height of 600 wasn't applied alongside the
    // invalid width of 0.
    EXPECT_EQ(ScreenMetrics::Height(), 1080);
    // A value read from one described type goes straight into another without unboxing, and must
    // arrive as the C++ constant.
    SetStatic(screen, "sleepTimeout", GetStatic(Described("Engine.SleepTimeout"), "NeverSleep"));
    EXPECT_EQ(Screen::SleepTimeout(), SleepTimeoutNeverSleep);
}

TEST_F(EngineFacilitiesTest, StoredSettingsWithDefaults) {
    const TypeInfo& prefs = Described("Engine.PlayerPrefs");
    // A key that was never written reads as 0, or as the caller's default when one is given. Once
    // a value is stored, the default of 7 no longer matters and -40 is returned.
    EXPECT_EQ(Unbox<int64_t>(CallStatic(prefs, "GetInt", {std::string("coins")})), 0);
    EXPECT_EQ(Unbox<int64_t>(CallStatic(prefs, "GetInt", {std::string("coins"), int64_t{7}})), 7);
    CallStatic(prefs, "SetInt", {std::string("coins"), int64_t{-40}});
    CallStatic(prefs, "SetString", {std::string("name"), std::string("幸运")});
    EXPECT_EQ(Unbox<int64_t>(CallStatic(prefs, "GetInt", {std::string("coins"), int64_t{7}})), -40);
    EXPECT_EQ(Unbox<std::string>(CallStatic(prefs, "GetString", {std::string("name")})), "幸运");
    // A key of the other kind reads as the default, as the store defines it.
    EXPECT_EQ(Unbox<std::string>(CallStatic(prefs, "GetString", {std::string("coins"), std::string("d")})),
              "d");
    // 2 to the power of 40 doesn't fit a 32-bit integer. The argument is refused before the store
    // is touched, so the key doesn't exist afterwards; a truncated value would have been stored as
    // 0.
    EXPECT_THROW(CallStatic(prefs, "SetInt", {std::string("big"), int64_t{1} << 40}),
                 System::InvalidCastException);
    EXPECT_FALSE(PlayerPrefs::HasKey("big"));
    CallStatic(prefs, "DeleteKey", {std::string("coins")});
    EXPECT_FALSE(Unbox<bool>(CallStatic(prefs, "HasKey", {std::string("coins")})));
    CallStatic(prefs, "Save", {});
    // Read through the C++ interface to show that scripts and host code share one store.
    EXPECT_EQ(PlayerPrefs::GetString("name"), "幸运");
}

TEST_F(EngineFacilitiesTest, DebugLogsAnyValueInItsTextForm) {
    GameObject* go = GameObject::Create("Lamp");
    // One row for each kind of value: an empty value prints "Null", booleans are capitalised,
    // vectors have two decimals, and an object shows its name followed by its full type name.
    const struct {
        Value message;
        const char* expected;
    } cases[] = {
        {std::string("plain"), "plain"},
        {Value{}, "Null"},
        {true, "True"},
        {int64_t{42}, "42"},
        {0.5, "0.5"},
        {Box(Vector3{1, 2, 3}), "(1.00, 2.00, 3.00)"},
        {Box(Ref<GameObject>(go)), "Lamp (Engine.GameObject)"},
    };
    const TypeInfo& debug = Described("Engine.Debug");
    for (const auto& c : cases) {
        // Clearing first lets the comparison demand exactly one message per call.
        log.Clear();
        CallStatic(debug, "Log", {c.message});
        EXPECT_EQ(log.Messages(LogType::Log), std::vector<std::string>{c.expected});
    }
    CallStatic(debug, "LogWarning", {std::string("careful")});
    CallStatic(debug, "LogError", {std::string("broken")});
    EXPECT_EQ(log.Count(LogType::Warning, "careful"), 1u);
    EXPECT_EQ(log.Count(LogType::Error, "broken"), 1u);
}

TEST_F(EngineFacilitiesTest, SceneManagerLoadsTheRebootSceneAtTheFrameEnd) {
    // The scene is registered as JSON text under its name, so the test needs no scene file.
    SceneManager::RegisterSceneText("Reboot", R"({"objects": [{"name": "RebootRoot"}]})");
    const TypeInfo& scenes = Described("Engine.SceneManager");
    CallStatic(scenes, "LoadScene", {std::string("Reboot")});
    // LoadScene only queues the change; the objects of the new scene appear when the frame has
    // run.
    EXPECT_EQ(GameObject::Find("RebootRoot"), nullptr);
    Frame();
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Reboot");
    EXPECT_NE(GameObject::Find("RebootRoot"), nullptr);

    // An unknown scene isn't reported by the call itself. The failure shows up as an error in the
    // log by the end of the frame, and the current scene stays active.
    CallStatic(scenes, "LoadScene", {std::string("Missing"), int64_t{1}});
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Reboot");
    EXPECT_GE(log.Count(LogType::Error), 1u);
    // A bad load mode, by contrast, throws at the call, because the argument can't be converted.
    EXPECT_THROW(CallStatic(scenes, "LoadScene", {std::string("Reboot"), int64_t{2}}),
                 System::InvalidCastException);
}

TEST_F(EngineFacilitiesTest, SceneObjectsFindComponentsByTypeName) {
    const TypeInfo& gameObject = Described("Engine.GameObject");
    const Value created = Construct(gameObject, {std::string("Panel")});
    GameObject* panel = Unbox<Ref<GameObject>>(created).Get();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Unbox<Ref<GameObject>>(CallStatic(gameObject, "Find", {std::string("Panel")})).Get(), panel);
    GameObject* child = GameObject::Create("Label");
    child->SetParent(panel);
    auto* text = child->AddComponent<UI::Text>();
    // Deactivated after the component was added, so that the searches below can tell apart finding
    // inactive objects and skipping them.
    child->SetActive(false);

    // Short and full names both work, and so do the names of base types. The object is inactive
    // here, which doesn't hinder a lookup on the object itself.
    for (const char* name : {"Text", "Engine.UI.Text", "Engine.Behaviour", "MonoBehaviour"}) {
        EXPECT_EQ(Unbox<Ref<Component>>(CallMethod(*child, "GetComponent", {std::string(name)})).Get(), text)
            << name;
    }
    // No match gives a null reference and not an exception.
    EXPECT_EQ(Unbox<Ref<Component>>(CallMethod(*child, "GetComponent", {std::string("Image")})).Get(),
              nullptr);
    // The search through children skips the inactive label unless the second argument is true, as
    // in the next check.
    EXPECT_EQ(
        Unbox<Ref<Component>>(CallMethod(*panel, "GetComponentInChildren", {std::string("Text")})).Get(),
        nullptr);
    EXPECT_EQ(Unbox<Ref<Component>>(CallMethod(*panel, "GetComponentInChildren", {std::string("Text"), true}))
                  .Get(),
              text);

    // A component has no name of its own; it answers with the name of the object it sits on.
    EXPECT_EQ(Unbox<std::string>(GetMember(*text, "name")), "Label");
    EXPECT_EQ(Unbox<Ref<GameObject>>(GetMember(*text, "gameObject")).Get(), child);
    // The component itself is enabled, but its object is inactive, and both are needed. Activating
    // the object below is enough to turn this true.
    EXPECT_FALSE(Unbox<bool>(GetMember(*text, "isActiveAndEnabled")));
    CallMethod(*child, "SetActive", {true});
    EXPECT_TRUE(Unbox<bool>(GetMember(*text, "isActiveAndEnabled")));
    EXPECT_EQ(Unbox<std::string>(CallMethod(*text, "ToString", {})), "Label (Engine.UI.Text)");

    // Destruction waits for the frame end; then every reference reads as nothing.
    const Value ref = Box(Ref<GameObject>(child));
    CallStatic(gameObject, "Destroy", {ref});
    // Destroy has only marked the object, so the reference still resolves until Frame() has run.
    EXPECT_NE(Unbox<Ref<GameObject>>(ref).Get(), nullptr);
    Frame();
    EXPECT_EQ(Unbox<Ref<GameObject>>(ref).Get(), nullptr);
    EXPECT_EQ(Unbox<Ref<Component>>(CallMethod(*panel, "GetComponentInChildren", {std::string("Text"), true}))
                  .Get(),
              nullptr);
    // Destroying through a reference that already reads as null must pass without an exception.
    CallStatic(gameObject, "Destroy", {ref});
}

TEST(LanguageBasicsTest, StringBuilderAppendsEveryKindAndChains) {
    const TypeInfo& type = Described("System.Text.StringBuilder");
    const Value sb = Construct(type, {std::string("n=")});
    const Value same = CallMethod(sb, "Append", {int64_t{42}});
    // Append returns the builder itself, which makes chaining possible, so the object pointers are
    // compared and not the texts.
    EXPECT_EQ(std::get<HostRef>(same).object, std::get<HostRef>(sb).object);
    CallMethod(sb, "Append", {std::string(", ")});
    CallMethod(sb, "Append", {true});
    CallMethod(sb, "Append", {0.25});
    // An empty value appends nothing, unlike in Debug.Log, where it prints "Null": in the result
    // "0.25" is followed directly by the vector.
    CallMethod(sb, "Append", {Value{}});
    CallMethod(sb, "Append", {Box(Vector2{1, 2})});
    CallMethod(sb, "AppendLine", {});
    // Placeholders refer to arguments by position, counted after the format: {1} is "b" and {0} is
    // 1, which gives "b-1".
    CallMethod(sb, "AppendFormat", {std::string("{1}-{0}"), int64_t{1}, std::string("b")});
    EXPECT_EQ(Unbox<std::string>(CallMethod(sb, "ToString", {})), "n=42, True0.25(1.00, 2.00)\nb-1");
    // 4 for "n=42", 2 for the comma and space, 4 for "True", 4 for "0.25", 12 for the vector, 1
    // for the line break and 3 for "b-1" make 30.
    EXPECT_EQ(Unbox<int64_t>(GetMember(sb, "Length")), 30);
    // The arguments are start and length, not start and end.
    EXPECT_EQ(Unbox<std::string>(CallMethod(sb, "ToString", {int64_t{0}, int64_t{4}})), "n=42");
}

TEST(LanguageBasicsTest, StringBuilderRefusesPositionsOutsideTheTextAndKeepsIt) {
    const TypeInfo& type = Described("System.Text.StringBuilder");
    const Value sb = Construct(type, {std::string("abcdef")});
    // Each row breaks one limit of the six characters: position 7 is past the end, 4 + 3 and 2 + 5
    // both reach 7, and the others are negative.
    const struct {
        const char* method;
        std::vector<Value> args;
    } refused[] = {
        {"Insert", {int64_t{7}, std::string("x")}}, {"Insert", {int64_t{-1}, std::string("x")}},
        {"Remove", {int64_t{4}, int64_t{3}}},       {"Remove", {int64_t{0}, int64_t{-1}}},
        {"ToString", {int64_t{2}, int64_t{5}}},     {"ToString", {int64_t{-2}, int64_t{1}}},
    };
    for (const auto& r : refused) {
        EXPECT_THROW(CallMethod(sb, r.method, r.args), System::ArgumentOutOfRangeException) << r.method;
    }
    EXPECT_THROW(CallMethod(sb, "Replace", {std::string(""), std::string("x")}), System::ArgumentException);
    // The format asks for a third argument where only one is given. No partial output may remain,
    // which the comparison with "abcdef" below confirms.
    EXPECT_THROW(CallMethod(sb, "AppendFormat", {std::string("{2}"), int64_t{1}}), System::FormatException);
    EXPECT_THROW(SetMember(sb, "Length", int64_t{-1}), System::ArgumentOutOfRangeException);
    EXPECT_EQ(Unbox<std::string>(CallMethod(sb, "ToString", {})), "abcdef");

    // Position 6 equals the length and is allowed, so this appends and gives "abcdefgh". Removing
    // two characters leaves "cdefgh", and the replacement makes it "cDDefgh".
    CallMethod(sb, "Insert", {int64_t{6}, std::string("gh")});
    CallMethod(sb, "Remove", {int64_t{0}, int64_t{2}});
    CallMethod(sb, "Replace", {std::string("d"), std::string("DD")});
    EXPECT_EQ(Unbox<std::string>(CallMethod(sb, "ToString", {})), "cDDefgh");
    SetMember(sb, "Length", int64_t{3});
    EXPECT_EQ(Unbox<std::string>(CallMethod(sb, "ToString", {})), "cDD");
    // Growing the length pads with NUL characters. The expected string needs its explicit size of
    // 5, since otherwise it would end at the first NUL.
    SetMember(sb, "Length", int64_t{5});
    EXPECT_EQ(Unbox<std::string>(CallMethod(sb, "ToString", {})), std::string("cDD\0\0", 5));
    CallMethod(sb, "Clear", {});
    EXPECT_EQ(Unbox<int64_t>(GetMember(sb, "Length")), 0);
}

TEST(LanguageBasicsTest, IntListIndexerAndMembers) {
    const TypeInfo& type = Described("System.Collections.Generic.List`1[System.Int32]");
    // The list argument selects the constructor that copies contents; a number selects the
    // capacity one used at the end.
    const Value list = Construct(type, {List({int64_t{5}, int64_t{-3}})});
    CallMethod(list, "Add", {int64_t{9}});
    // Inserting at the current count of 3 is allowed and appends, so the list is now 5, -3, 9, -3.
    CallMethod(list, "Insert", {int64_t{3}, int64_t{-3}});
    EXPECT_EQ(Unbox<int64_t>(GetMember(list, "Count")), 4);
    EXPECT_EQ(Unbox<int64_t>(GetIndex(list, int64_t{1})), -3);
    SetIndex(list, int64_t{0}, int64_t{2147483647});
    // The two nearest invalid positions: one below the first, and 4, which equals the count.
    for (int64_t bad : {int64_t{-1}, int64_t{4}}) {
        EXPECT_THROW(GetIndex(list, bad), System::ArgumentOutOfRangeException) << bad;
        EXPECT_THROW(SetIndex(list, bad, int64_t{0}), System::ArgumentOutOfRangeException) << bad;
    }
    // 2147483648 is one more than a 32-bit element can hold. It fails as a conversion, while a bad
    // position gives a range error.
    EXPECT_THROW(SetIndex(list, int64_t{0}, int64_t{1} << 31), System::InvalidCastException);
    EXPECT_THROW(CallMethod(list, "Insert", {int64_t{5}, int64_t{0}}), System::ArgumentOutOfRangeException);
    EXPECT_EQ(Unbox<std::vector<int32_t>>(CallMethod(list, "ToArray", {})),
              (std::vector<int32_t>{2147483647, -3, 9, -3}));
    EXPECT_TRUE(Unbox<bool>(CallMethod(list, "Contains", {int64_t{9}})));
    // Only the first -3 goes, which leaves 2147483647, 9, -3; that is why IndexOf finds the other
    // one at 2.
    EXPECT_TRUE(Unbox<bool>(CallMethod(list, "Remove", {int64_t{-3}})));
    EXPECT_FALSE(Unbox<bool>(CallMethod(list, "Remove", {int64_t{100}})));
    EXPECT_EQ(Unbox<int64_t>(CallMethod(list, "IndexOf", {int64_t{-3}})), 2);
    CallMethod(list, "Sort", {});
    EXPECT_EQ(Unbox<std::vector<int32_t>>(CallMethod(list, "ToArray", {})),
              (std::vector<int32_t>{-3, 9, 2147483647}));
    CallMethod(list, "Clear", {});
    EXPECT_EQ(Unbox<int64_t>(GetMember(list, "Count")), 0);
    EXPECT_THROW(Construct(type, {int64_t{-1}}), System::ArgumentOutOfRangeException);
    // The number is a capacity and not a length, so the list is empty. Reserved in full, two
    // billion 32-bit elements would take about 8 GB.
    EXPECT_EQ(Unbox<int64_t>(GetMember(Construct(type, {int64_t{2000000000}}), "Count")), 0);
}

TEST_F(EngineFacilitiesTest, GameObjectMapHoldsWeakValuesInInsertionOrder) {
    const TypeInfo& type =
        Described("System.Collections.Generic.Dictionary`2[System.String,Engine.GameObject]");
    const Value map = Construct(type, {});
    GameObject* reel = GameObject::Create("Reel");
    GameObject* wheel = GameObject::Create("Wheel");
    CallMethod(map, "Add", {std::string("reel"), Box(Ref<GameObject>(reel))});
    // Writing through the indexer adds a missing key and replaces the value of an existing one.
    // "wheel" is written twice but counts once, so the map ends up with three entries.
    SetIndex(map, std::string("wheel"), Box(Ref<GameObject>(reel)));
    SetIndex(map, std::string("wheel"), Box(Ref<GameObject>(wheel)));
    // Null is a valid value, and its key counts like any other.
    CallMethod(map, "Add", {std::string("empty"), Value{}});
    EXPECT_EQ(Unbox<int64_t>(GetMember(map, "Count")), 3);
    EXPECT_EQ(Unbox<Ref<GameObject>>(GetIndex(map, std::string("wheel"))).Get(), wheel);
    // Add, unlike the indexer, refuses a key that exists, and the old value stays.
    EXPECT_THROW(CallMethod(map, "Add", {std::string("reel"), Box(Ref<GameObject>(wheel))}),
                 System::ArgumentException);
    EXPECT_EQ(Unbox<Ref<GameObject>>(GetIndex(map, std::string("reel"))).Get(), reel);
    EXPECT_THROW(GetIndex(map, std::string("missing")), System::ArgumentException);
    EXPECT_EQ(Unbox<std::vector<std::string>>(GetMember(map, "Keys")),
              (std::vector<std::string>{"reel", "wheel", "empty"}));

    Object::Destroy(reel);
    Frame();
    EXPECT_TRUE(Unbox<bool>(CallMethod(map, "ContainsKey", {std::string("reel")})));
    // The map doesn't keep its objects alive. After the destruction the key is still there, but
    // its value reads as null.
    EXPECT_EQ(Unbox<Ref<GameObject>>(GetIndex(map, std::string("reel"))).Get(), nullptr);
    EXPECT_TRUE(Unbox<bool>(CallMethod(map, "ContainsValue", {Box(Ref<GameObject>(wheel))})));
    // A search for null finds nothing, even though "empty" holds one and "reel" now reads as one.
    EXPECT_FALSE(Unbox<bool>(CallMethod(map, "ContainsValue", {Value{}})));
    // Removal goes by key, so an entry whose object is gone can still be removed; the second
    // attempt reports that nothing was there.
    EXPECT_TRUE(Unbox<bool>(CallMethod(map, "Remove", {std::string("reel")})));
    EXPECT_FALSE(Unbox<bool>(CallMethod(map, "Remove", {std::string("reel")})));
    EXPECT_EQ(Unbox<std::vector<std::string>>(GetMember(map, "Keys")),
              (std::vector<std::string>{"wheel", "empty"}));
}

}  // namespace
