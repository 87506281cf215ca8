/*
 * Builds the descriptions through which scripts reach the engine. Each builder function binds
 * script names to C++ getters, setters and methods and keeps the finished TypeInfo in a
 * function-local static. EngineScriptTypes gathers these with the descriptions that other classes
 * supply through TypeOf or StaticType, and EngineScriptCallables gives the callback signature.
 * Properties are bound to functions rather than values, so a script's read runs the getter at that
 * moment and a write goes through the setter, which is where time values are checked.
 */
#include "platform/engine/engine_script_types.h"

#include <cmath>
#include <functional>
#include <string>

#include "base/exceptions.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/application.h"
#include "platform/engine/component.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_enum_types.h"
#include "platform/engine/game_object.h"
#include "platform/engine/game_object_map.h"
#include "platform/engine/int_list.h"
#include "platform/engine/runtime_platform.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/screen_metrics.h"
#include "platform/engine/script_value_text.h"
#include "platform/engine/string_builder.h"
#include "platform/engine/time.h"
#include "platform/engine/type_builder.h"
#include "platform/engine/web_request.h"
#include "platform/http/network_reachability.h"
#include "platform/math/bounds.h"
#include "platform/math/color.h"
#include "platform/math/color32.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"
#include "platform/settings/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"

namespace Platform {
namespace {

// The app version as the platform reports the installed app's; the same deployment setting and fallback
// the shell's version records read.
constexpr const char* APP_VERSION_SETTING = "app_version";
constexpr const char* DEFAULT_APP_VERSION = "1.0.0";

// Properties bound with a getter alone have no setter here, so timeScale and fixedDeltaTime are
// the ones scripts can write. Both setters test the value before they call Time, so a refused
// value throws and leaves the current setting as it was.
const TypeInfo& TimeType() {
    // Built on the first call and kept until the program exits, so the returned reference and
    // pointers taken to it stay valid. If Build throws, the static counts as not initialised and
    // the next call builds it again. The other builders in this file rely on the same pattern.
    static const TypeInfo type =
        TypeBuilder<Time>("Engine.Time")
            .StaticClass()
            .StaticProperty("deltaTime", &Time::DeltaTime)
            .StaticProperty("unscaledDeltaTime", &Time::UnscaledDeltaTime)
            .StaticProperty("time", &Time::SinceStart)
            .StaticProperty("unscaledTime", &Time::UnscaledTime)
            .StaticProperty("realtimeSinceStartup", &Time::RealtimeSinceStartup)
            .StaticProperty("frameCount", &Time::FrameCount)
            .StaticProperty("timeScale", &Time::TimeScale,
                            [](float scale) {
                                // A NaN scale would poison every later time value.
                                if (!std::isfinite(scale) || scale < 0) {
                                    // The sign test alone would not do: NaN < 0 is false, so NaN
                                    // would pass it, and so would positive infinity. A scale of 0
                                    // is accepted and makes the scaled delta 0, while -0.5 ends up
                                    // here.
                                    throw System::ArgumentOutOfRangeException(
                                        "timeScale must be a finite number of at least 0");
                                }
                                Time::SetTimeScale(scale);
                            })
            .StaticProperty("fixedDeltaTime", &Time::FixedDeltaTime,
                            [](float seconds) {
                                if (!std::isfinite(seconds) || seconds <= 0) {
                                    // Zero is refused here although timeScale accepts it, because
                                    // the frame loop runs one fixed step per whole step of scaled
                                    // time due. With 0.05 seconds due, a step of 0.02 gives two
                                    // steps, but a step of 0 has no finite count.
                                    throw System::ArgumentOutOfRangeException(
                                        "fixedDeltaTime must be a positive finite number");
                                }
                                // The value has been narrowed to float by now, so a script's 0.02
                                // arrives as about 0.0199999996 while FrameTime holds doubles. An
                                // exact comparison with the double 0.02 can therefore fail.
                                Time::SetFixedDeltaTime(seconds);
                            })
            .Build();
    return type;
}

// The isPlaying getter uses CurrentOrNull and so answers false when no engine exists instead of
// needing one. The version getter asks DeploySettings on each read, with the default version as
// its fallback, so nothing is cached in the description. isMobilePlatform is a fixed answer and
// does not depend on the value that platform returns.
const TypeInfo& ApplicationType() {
    static const TypeInfo type =
        TypeBuilder<Application>("Engine.Application")
            .StaticClass()
            .StaticProperty("platform", [] { return CURRENT_RUNTIME_PLATFORM; })
            .StaticProperty("isMobilePlatform", [] { return true; })
            .StaticProperty("isEditor", &Application::IsEditor)
            .StaticProperty("isPlaying", [] { return Engine::CurrentOrNull() != nullptr; })
            .StaticProperty("version",
                            [] { return DeploySettings::GetOr(APP_VERSION_SETTING, DEFAULT_APP_VERSION); })
            .StaticProperty("persistentDataPath", [] { return Application::PersistentDataPath(); })
            .StaticProperty("dataPath", [] { return Application::DataPath(); })
            .StaticProperty("targetFrameRate", &Application::TargetFrameRate,
                            &Application::SetTargetFrameRate)
            .StaticProperty("backgroundLoadingPriority", &Application::BackgroundLoadingPriority,
                            &Application::SetBackgroundLoadingPriority)
            .StaticProperty("internetReachability", &Reachability::Current)
            .StaticMethod("Quit", &Application::Quit)
            .Build();
    return type;
}

// The four autorotate properties share one getter and one setter in ScreenMetrics and differ only
// in the orientation passed. Each pair must name the same orientation in both lambdas, or a script
// would write one flag and read back another.
const TypeInfo& ScreenType() {
    static const TypeInfo type =
        TypeBuilder<Screen>("Engine.Screen")
            .StaticClass()
            .StaticProperty("width", &ScreenMetrics::Width)
            .StaticProperty("height", &ScreenMetrics::Height)
            .StaticProperty("dpi", &ScreenMetrics::Dpi)
            .StaticProperty("orientation", &ScreenMetrics::Orientation, &ScreenMetrics::SetOrientation)
            .StaticProperty("safeArea", &ScreenMetrics::SafeArea)
            .StaticProperty(
                "autorotateToPortrait",
                [] { return ScreenMetrics::AutorotateTo(ScreenOrientation::Portrait); },
                [](bool on) { ScreenMetrics::SetAutorotateTo(ScreenOrientation::Portrait, on); })
            .StaticProperty(
                "autorotateToPortraitUpsideDown",
                [] { return ScreenMetrics::AutorotateTo(ScreenOrientation::PortraitUpsideDown); },
                [](bool on) { ScreenMetrics::SetAutorotateTo(ScreenOrientation::PortraitUpsideDown, on); })
            .StaticProperty(
                "autorotateToLandscapeLeft",
                [] { return ScreenMetrics::AutorotateTo(ScreenOrientation::LandscapeLeft); },
                [](bool on) { ScreenMetrics::SetAutorotateTo(ScreenOrientation::LandscapeLeft, on); })
            .StaticProperty(
                "autorotateToLandscapeRight",
                [] { return ScreenMetrics::AutorotateTo(ScreenOrientation::LandscapeRight); },
                [](bool on) { ScreenMetrics::SetAutorotateTo(ScreenOrientation::LandscapeRight, on); })
            .StaticProperty("sleepTimeout", &Screen::SleepTimeout, &Screen::SetSleepTimeout)
            .StaticMethod("SetResolution",
                          [](int width, int height, bool /*fullScreen*/) {
                              // The third argument is accepted so that three-argument calls match,
                              // but its value is dropped. Defaults applies to the method declared
                              // just before it and fills trailing parameters, so
                              // SetResolution(1280, 720) is taken as (1280, 720, true) and passes
                              // on 1280 and 720.
                              ScreenMetrics::SetResolution(width, height);
                          })
            .Defaults({true})
            .Build();
    return type;
}

// The named values that Screen.sleepTimeout takes.
struct SleepTimeout {};

// The empty struct above only gives TypeBuilder a C++ type to describe. The values come from the
// engine's own constants, so what a script reads here is what Screen::SetSleepTimeout receives
// when the script assigns it to Screen.sleepTimeout.
const TypeInfo& SleepTimeoutType() {
    static const TypeInfo type =
        TypeBuilder<SleepTimeout>("Engine.SleepTimeout")
            .StaticClass()
            .StaticProperty("NeverSleep", [] { return SleepTimeoutNeverSleep; })
            .StaticProperty("SystemSetting", [] { return SleepTimeoutSystemSetting; })
            .Build();
    return type;
}

// The single default after each getter belongs to its last parameter: GetInt("k") calls
// P::GetInt("k", 0), and GetString("k") passes an empty string. Each Defaults call must stay
// directly behind its own method, since moving it would attach the value to a different one.
const TypeInfo& PlayerPrefsType() {
    using P = PlayerPrefs;
    static const TypeInfo type =
        TypeBuilder<P>("Engine.PlayerPrefs")
            .StaticClass()
            .StaticMethod("HasKey", [](std::string key) { return P::HasKey(key); })
            .StaticMethod("GetInt",
                          [](std::string key, int defaultValue) { return P::GetInt(key, defaultValue); })
            .Defaults({int64_t{0}})
            .StaticMethod("SetInt", [](std::string key, int value) { P::SetInt(key, value); })
            .StaticMethod(
                "GetString",
                [](std::string key, std::string defaultValue) { return P::GetString(key, defaultValue); })
            .Defaults({std::string()})
            .StaticMethod("SetString", [](std::string key, std::string value) { P::SetString(key, value); })
            .StaticMethod("DeleteKey", [](std::string key) { P::DeleteKey(key); })
            .StaticMethod("DeleteAll", &P::DeleteAll)
            .StaticMethod("Save", &P::Save)
            .Build();
    return type;
}

// The parameter is a Value, not a string, so a script can pass a number or an object without
// converting it first. The three methods turn it into text in the same way and differ only in
// severity, so a change to the conversion has to be made in all of them.
const TypeInfo& DebugType() {
    // Scripts log any value: "Null" for nothing, as the engine prints it.
    static const TypeInfo type =
        TypeBuilder<Debug>("Engine.Debug")
            .StaticClass()
            .StaticMethod("Log", [](Value message) { Debug::Log(ScriptValueText(message, "Null")); })
            .StaticMethod("LogWarning",
                          [](Value message) { Debug::LogWarning(ScriptValueText(message, "Null")); })
            .StaticMethod("LogError",
                          [](Value message) { Debug::LogError(ScriptValueText(message, "Null")); })
            .Build();
    return type;
}

const TypeInfo& SceneManagerType() {
    static const TypeInfo type = TypeBuilder<SceneManager>("Engine.SceneManager")
                                     .StaticClass()
                                     .StaticProperty("sceneCount", &SceneManager::SceneCount)
                                     .StaticMethod("LoadScene",
                                                   [](std::string name, LoadSceneMode mode) {
                                                       // The lambda owns its copy of the name and can move
                                                       // it on. The default mode below is written as the
                                                       // integer 0 because enumerations cross into scripts
                                                       // as their numeric values, so LoadScene("Menu") runs
                                                       // with the LoadSceneMode whose value is 0.
                                                       SceneManager::LoadScene(std::move(name), mode);
                                                   })
                                     .Defaults({int64_t{0}})
                                     .Build();
    return type;
}

}  // namespace

// The builders above are local to this source file and reach the binding only through this list,
// so a new one has no effect until it is added here. Each call returns a new vector, but the
// entries point at descriptions that the caller does not own and must not delete. Enumerations
// used by a property or parameter, such as ScreenOrientation for Screen.orientation, are listed as
// types of their own beside the class that uses them.
std::vector<const TypeInfo*> EngineScriptTypes() {
    return {
        // Mathematics.
        &TypeOf<Vector2>(),
        &TypeOf<Vector3>(),
        &TypeOf<Vector4>(),
        &TypeOf<Quaternion>(),
        &TypeOf<Color>(),
        &TypeOf<Color32>(),
        &TypeOf<Rect>(),
        &TypeOf<Bounds>(),
        &Mathf::StaticType(),
        // Engine statics and their enumerations.
        &TimeType(),
        &ApplicationType(),
        &TypeOf<RuntimePlatform>(),
        &TypeOf<ThreadPriority>(),
        &TypeOf<NetworkReachability>(),
        &ScreenType(),
        &TypeOf<ScreenOrientation>(),
        &SleepTimeoutType(),
        &PlayerPrefsType(),
        &DebugType(),
        &TypeOf<LogType>(),
        &SceneManagerType(),
        &TypeOf<LoadSceneMode>(),
        // Scene objects, components and the interface components.
        &Object::StaticType(),
        &GameObject::StaticType(),
        &Component::StaticType(),
        &Behaviour::StaticType(),
        &MonoBehaviour::StaticType(),
        &UI::Text::StaticType(),
        &UI::RichText::StaticType(),
        &UI::Image::StaticType(),
        &UI::Button::StaticType(),
        // The HTTP request.
        &WebRequest::StaticType(),
        &TypeOf<WebRequest::Result>(),
        // Language basics.
        &StringBuilder::StaticType(),
        &IntList::StaticType(),
        &GameObjectMap::StaticType(),
    };
}

std::vector<std::shared_ptr<const CallableSignature>> EngineScriptCallables() {
    // The signature is derived from the C++ function type, so the list follows the binding's own
    // view of a callback that takes one string and returns nothing. The result shares ownership of
    // it through the shared pointer. Supporting another callback shape means adding its
    // std::function type here.
    return {ValueTraits<std::function<void(std::string)>>::Type().signature};
}

}  // namespace Platform
